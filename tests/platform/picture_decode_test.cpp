// Picture decoding: formats, damaged and hostile files, size limits, read errors. Fixtures are
// written by the test with libpng and libjpeg into a temporary folder.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <jpeglib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/picture/picture_codec.h"
#include "tests/platform/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;

// The span borrows the string's bytes, so the string has to outlive the decode call. A temporary
// such as the result of rgba_png works as an argument because it lives until the end of the full
// expression.
std::span<const uint8_t> span_of(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// Reads four bytes, highest first, as PNG stores its numbers. The cast to uint8_t comes before
// widening because a signed char above 0x7f would otherwise fill the upper bits with ones. Bytes
// 00 00 00 0d give 13. The caller must make sure that at + 3 lies inside the string.
uint32_t be32(const std::string& s, size_t at) {
  return (uint32_t(uint8_t(s[at])) << 24) | (uint32_t(uint8_t(s[at + 1])) << 16) |
         (uint32_t(uint8_t(s[at + 2])) << 8) | uint8_t(s[at + 3]);
}

// Overwrites four bytes that must already exist; the string does not grow. The shifts run 24, 16,
// 8, 0, so the highest byte lands first and be32 reads the same value back.
void put_be32(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = char((v >> (24 - 8 * i)) & 0xff);
}

// Byte offset of the first chunk of `type` (its length field), or npos.
size_t chunk_at(const std::string& png, const char* type) {
  // The walk starts after the 8-byte signature. A chunk is a 4-byte length, a 4-byte type, the
  // data and a 4-byte CRC, so the step is 12 plus the length: IHDR at 8 with 13 data bytes leads
  // to 33. The bound keeps the length and type reads inside the string.
  for (size_t pos = 8; pos + 12 <= png.size(); pos += 12 + be32(png, pos))
    if (png.compare(pos + 4, 4, type) == 0) return pos;
  return std::string::npos;
}

// A w x h RGBA8 PNG: red top-left pixel, blue bottom-left, the rest green.
std::string rgba_png(int w, int h, const TempFolder& dir) {
  // Widening w first makes the whole product a size_t. The vector starts at zero, which the next
  // loop relies on for red and blue.
  std::vector<uint8_t> px(size_t(w) * h * 4);
  for (int i = 0; i < w * h; ++i) px[i * 4 + 1] = 255, px[i * 4 + 3] = 255;
  auto set = [&](int x, int row, uint8_t r, uint8_t g, uint8_t b) {
    // Rows count from the top here, as in the file. Alpha is left alone because the fill loop has
    // already set it to 255.
    uint8_t* p = px.data() + (size_t(row) * w + x) * 4;
    p[0] = r, p[1] = g, p[2] = b;
  };
  set(0, 0, 255, 0, 0);
  // In a picture one row high the bottom-left pixel is also the top-left one, so without this test
  // the red pixel would turn blue.
  if (h > 1) set(0, h - 1, 0, 0, 255);
  // The file name is the same on each call, so a later fixture overwrites an earlier one. That
  // does no harm because the caller gets the bytes, not the path.
  std::string path = dir / "fixture.png", error;
  // An ASSERT macro returns without a value and so can't be used in a function that returns a
  // string.
  EXPECT_TRUE(platform::write_png(path, w, h, px, error)) << error;
  return testing_support::read_file(path);
}

// A PNG in another layout, written with libpng: `write_rows` gets the row pointers' owner.
std::string png_with(int w, int h, int colour, int depth, int interlace, const std::function<void(png_structp, png_infop)>& extra,
                     const std::function<std::vector<uint8_t>(int row)>& row_bytes, const TempFolder& dir) {
  std::string path = dir / "layout.png";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  // With no error callbacks given, libpng reports an error by jumping to the buffer that setjmp
  // fills below.
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // Both vectors are declared before setjmp, so a jump back does not skip their construction and
  // they are still destroyed on return.
  std::vector<std::vector<uint8_t>> rows;
  std::vector<png_bytep> pointers;
  // The first pass returns 0 and writes the picture. A libpng error later in the block comes back
  // here with another value and lands in the else branch.
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, f);
    png_set_IHDR(png, info, w, h, depth, colour, interlace, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Runs after the header is set, since a palette or gamma chunk describes the picture the
    // header declares. Cases without extras pass an empty function, and calling that would throw.
    if (extra) extra(png, info);
    for (int y = 0; y < h; ++y) rows.push_back(row_bytes(y));
    // libpng keeps these pointers rather than copying the rows, so the row buffers must stay alive
    // until png_write_png returns.
    for (auto& r : rows) pointers.push_back(r.data());
    png_set_rows(png, info, pointers.data());
    // Writes header, rows and end chunk in one go. The identity transform sends the row bytes as
    // they are, so 16-bit samples must already be high byte first and 4-bit samples already
    // packed.
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  } else {
    ADD_FAILURE() << "libpng could not write the fixture";
  }
  png_destroy_write_struct(&png, &info);
  // Closing flushes the buffered bytes, so the file has to be closed before it is read back.
  std::fclose(f);
  return testing_support::read_file(path);
}

// A w x h JPEG of one colour (grey when components is 1); `scans` replaces the scan script.
std::string jpeg(int w, int h, int components, uint8_t value, bool progressive = false,
                 const std::vector<jpeg_scan_info>* scans = nullptr) {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  // The error manager has to be in place before jpeg_create_compress, which already reports its
  // own errors through it.
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  // With a null pointer and size 0 the library allocates the output buffer itself and hands it
  // over at the end; this function then has to free it.
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = w;
  c.image_height = h;
  c.input_components = components;
  c.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  // The defaults depend on in_color_space, so that is set first. Quality, progression and the scan
  // script come afterwards because this call would reset them.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 95, TRUE);
  if (progressive) jpeg_simple_progression(&c);
  // The compressor borrows the caller's array, which must live until jpeg_finish_compress. A given
  // script takes the place of the one jpeg_simple_progression installed.
  if (scans) {
    c.scan_info = scans->data();
    c.num_scans = int(scans->size());
  }
  jpeg_start_compress(&c, TRUE);
  std::vector<uint8_t> row(size_t(w) * components, value);
  // Green and blue are fixed at 40, so an RGB picture with value 200 is (200, 40, 40) throughout.
  // A grey picture keeps value alone.
  if (components == 3)
    for (int x = 0; x < w; ++x) row[x * 3 + 1] = 40, row[x * 3 + 2] = 40;
  // jpeg_write_scanlines advances next_scanline, which ends the loop. The same row buffer serves
  // for the full height.
  while (c.next_scanline < c.image_height) {
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  // The pointer and size are final only after jpeg_finish_compress, and the copy has to be made
  // before the buffer is freed.
  std::string bytes(reinterpret_cast<char*>(out), size);
  jpeg_destroy_compress(&c);
  std::free(out);
  return bytes;
}

// A PNG signature and IHDR chunk that claim w x h, with no picture data after them.
std::string png_header(uint32_t w, uint32_t h) {
  std::string s = "\x89PNG\r\n\x1a\n";
  // The explicit length 4 is needed because the literal begins with a zero byte and would
  // otherwise make an empty string. The value 13 covers two 4-byte sides and the five bytes that
  // follow them.
  s += std::string("\0\0\0\x0d", 4) + "IHDR";
  for (uint32_t v : {w, h})
    for (int shift = 24; shift >= 0; shift -= 8) s += char((v >> shift) & 0xff);
  // Bit depth 8 and colour type 6 (RGBA), then zero for compression, filter and interlace. The CRC
  // is filled with zeros, not computed, yet the oversized case still expects the message about the
  // size.
  s += std::string("\x08\x06\0\0\0", 5) + std::string(4, '\0');
  return s;
}

// The damaged PNGs are derived from one valid 5 x 3 file, so a case that goes wrong points at the
// one thing changed in it.
TEST(PictureCodec, DecodeTable) {
  TempFolder dir;
  const std::string valid = rgba_png(5, 3, dir);
  // The signature takes 8 bytes and the IHDR chunk 25, so the next chunk starts at byte 33. The
  // cases below expect IDAT exactly there, which means write_png must put no other chunk in
  // between.
  const size_t idat = chunk_at(valid, "IDAT");
  ASSERT_NE(idat, std::string::npos);
  // A text chunk that claims far more bytes than the file has: libpng, reading from a stream
  // that gave nothing back, used to warn and skip without end.
  std::string text_runs_past = valid.substr(0, 33) + std::string(4, '\0') + "tEXtComment" + std::string(1, '\0') + "hello";
  // The length is just under PNG's own limit of 2^31 - 1, so the number is legal in itself and can
  // be refused only by comparing it with the file size.
  put_be32(text_runs_past, 33, 0x7ffffff0u);
  std::string runs_past = valid;
  put_be32(runs_past, idat, 0x7ffffff0u);
  std::string runs_past_a_little = valid;
  // If only the 12-byte IEND chunk follows the data chunk, a length 40 too large ends 28 bytes
  // past the file. A check with a little slack would miss that.
  put_be32(runs_past_a_little, idat, be32(valid, idat) + 40);
  std::string bad_crc = valid;
  // Eight bytes past the chunk start is the first data byte. Changing it leaves the length valid
  // but the stored CRC no longer matches.
  bad_crc[idat + 8] ^= 0x55;
  std::string no_end = valid.substr(0, chunk_at(valid, "IEND"));
  // The first 33 bytes are signature and header. Appending the file from byte 8 on repeats the
  // header chunk and keeps the rest intact.
  std::string two_headers = valid.substr(0, 33) + valid.substr(8);
  std::string bad_depth = valid;
  // Byte 24 follows the signature (8), the chunk's length and type (8) and the two sides (8).
  bad_depth[24] = 3;  // bit depth 3 does not exist
  const std::string big_jpeg = [] {
    std::string j = jpeg(16, 8, 3, 200);
    // FF C0 marks the baseline frame header. After the 2-byte marker come a 2-byte length and a
    // 1-byte precision, so the height is at offset 5 and the width at 7. Height 6000 becomes 17 70
    // and width 5000 becomes 13 88, which the message gives as 5000 x 6000.
    size_t sof = j.find("\xff\xc0");
    j[sof + 5] = char(6000 >> 8), j[sof + 6] = char(6000 & 0xff);
    j[sof + 7] = char(5000 >> 8), j[sof + 8] = char(5000 & 0xff);
    return j;
  }();
  const std::string good_jpeg = jpeg(16, 8, 3, 200);
  struct Case {
    std::string name;
    std::string bytes;
    bool ok;
    // Compared as a part of the message, and left empty where decoding succeeds because it is not
    // looked at then.
    std::string reason_part;
  } cases[] = {
      {"valid png", valid, true, ""},
      {"1 x 1", rgba_png(1, 1, dir), true, ""},
      {"largest side allowed", rgba_png(1, 4096, dir), true, ""},
      {"truncated png", valid.substr(0, valid.size() / 2), false, "damaged"},
      {"zero bytes", "", false, "empty"},
      {"text named .png", "just some words, not a picture\n", false, "not a PNG or JPEG"},
      {"header claims 5000 x 5000", png_header(5000, 5000), false, "5000 x 5000"},
      {"one side too long", rgba_png(4097, 1, dir), false, "4097 x 1"},
      {"text chunk runs far past the end", text_runs_past, false, "chunk 'tEXt' at byte 33 runs past the end"},
      {"data chunk runs far past the end", runs_past, false, "chunk 'IDAT' at byte 33 runs past the end"},
      {"chunk length runs a little past the end", runs_past_a_little, false, "runs past the end"},
      {"damaged picture data", bad_crc, false, "damaged picture"},
      {"cut off before the end chunk", no_end, false, "no end chunk"},
      {"a second header", two_headers, false, "second header"},
      {"impossible bit depth", bad_depth, false, "bit depth"},
      {"header only", png_header(4, 4), false, "damaged"},
      {"jpeg", good_jpeg, true, ""},
      {"jpeg frame header claims 5000 x 6000", big_jpeg, false, "5000 x 6000"},
      {"truncated jpeg header", good_jpeg.substr(0, 20), false, "damaged picture header"},
  };
  // Built with the default limits: a side of 4096 passes and 4097 is refused. One codec serves the
  // whole table, so a failed decode must not spoil the next one.
  platform::PictureCodec codec;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::PictureResult r = codec.decode(span_of(c.bytes), "x");
    EXPECT_EQ(r.ok(), c.ok) << r.error;
    if (!c.ok) {
      EXPECT_NE(r.error.find(c.reason_part), std::string::npos) << r.error;
    }
  }
}

// The texture counts y from the bottom while the file stores the top row first. With height 3,
// file row 0 is read at y = 2 and file row 2 at y = 0.
TEST(PictureCodec, PixelsArriveTopRowFirstAndReadUpFromTheBottom) {
  TempFolder dir;
  auto r = platform::PictureCodec().decode(span_of(rgba_png(4, 3, dir)), "p");
  ASSERT_TRUE(r.texture) << r.error;
  const auto& t = *r.texture;
  EXPECT_EQ(t.name(), "p");
  EXPECT_EQ(t.width(), 4);
  EXPECT_EQ(t.height(), 3);
  EXPECT_EQ(t.pixel(0, 2), (engine::Color{1, 0, 0, 1}));  // the top-left pixel of the file
  EXPECT_EQ(t.pixel(0, 0), (engine::Color{0, 0, 1, 1}));
  EXPECT_EQ(t.pixel(3, 1), (engine::Color{0, 1, 0, 1}));
}

// Every PNG layout arrives as the same RGBA8 values, unchanged (no gamma applied).
TEST(PictureCodec, EveryPngLayoutArrivesAsRgba8) {
  TempFolder dir;
  platform::PictureCodec codec;
  // Two RGB pixels per row, the same in both rows, so the checks depend on the column alone.
  auto rgb8 = [](int) { return std::vector<uint8_t>{10, 20, 30, 40, 50, 60}; };
  // One alpha value is given for two palette entries. Entry 0 gets 128, and entry 1, having none,
  // must come out as 255. libpng copies both arrays, so they can be local.
  auto palette = [](png_structp png, png_infop info) {
    png_color colours[2] = {{200, 100, 50}, {1, 2, 3}};
    png_byte alpha[1] = {128};
    png_set_PLTE(png, info, colours, 2);
    png_set_tRNS(png, info, alpha, 1, nullptr);
  };
  // A decoder that applied this gamma would change the 10, 20, 30 that the case expects back
  // untouched.
  auto gamma = [](png_structp png, png_infop info) { png_set_gAMA(png, info, 1.0); };
  struct Case {
    const char* name;
    std::string bytes;
    engine::Color first, second;
  };
  auto c8 = [](int r, int g, int b, int a) { return engine::Color{r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; };
  // In the 4-bit row, 0xf0 holds two pixels, 15 and 0, which widen to 255 and 0. In the 16-bit
  // row, the pair 10, 0 is 2560 of 65535, which comes to 10 in 8 bits.
  const Case cases[] = {
      {"rgb 8", png_with(2, 2, PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_NONE, {}, rgb8, dir), c8(10, 20, 30, 255),
       c8(40, 50, 60, 255)},
      {"rgb 8 with a gamma chunk", png_with(2, 2, PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_NONE, gamma, rgb8, dir),
       c8(10, 20, 30, 255), c8(40, 50, 60, 255)},
      {"rgb 8 interlaced", png_with(2, 2, PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_ADAM7, {}, rgb8, dir),
       c8(10, 20, 30, 255), c8(40, 50, 60, 255)},
      {"palette with transparency", png_with(2, 2, PNG_COLOR_TYPE_PALETTE, 8, PNG_INTERLACE_NONE, palette,
                                             [](int) { return std::vector<uint8_t>{0, 1}; }, dir),
       c8(200, 100, 50, 128), c8(1, 2, 3, 255)},
      {"grey 4 bits", png_with(2, 2, PNG_COLOR_TYPE_GRAY, 4, PNG_INTERLACE_NONE, {},
                               [](int) { return std::vector<uint8_t>{0xf0}; }, dir),
       c8(255, 255, 255, 255), c8(0, 0, 0, 255)},
      {"grey and alpha", png_with(2, 2, PNG_COLOR_TYPE_GRAY_ALPHA, 8, PNG_INTERLACE_NONE, {},
                                  [](int) { return std::vector<uint8_t>{7, 0, 9, 255}; }, dir),
       c8(7, 7, 7, 0), c8(9, 9, 9, 255)},
      {"rgba 16 bits", png_with(2, 2, PNG_COLOR_TYPE_RGB_ALPHA, 16, PNG_INTERLACE_NONE, {},
                                [](int) { return std::vector<uint8_t>{10, 0, 20, 0, 30, 0, 255, 255, 40, 0, 50, 0, 60, 0, 0, 0}; }, dir),
       c8(10, 20, 30, 255), c8(40, 50, 60, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = codec.decode(span_of(c.bytes), "layout");
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(r.texture->width(), 2);
    // In a picture two rows high, y = 1 is the top row.
    EXPECT_EQ(r.texture->pixel(0, 1), c.first);
    EXPECT_EQ(r.texture->pixel(1, 1), c.second);
  }
}

TEST(PictureCodec, JpegsDecodeInColourAndGreyAndEndlessScansAreRefused) {
  platform::PictureCodec codec;
  // Both kinds of file must pass, so the scan limit tested further down may not catch an ordinary
  // progressive picture.
  for (bool progressive : {false, true}) {
    std::string colour = jpeg(16, 8, 3, 200, progressive);
    auto r = codec.decode(span_of(colour), "photo");
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.texture->width(), 16);
    EXPECT_EQ(r.texture->height(), 8);
    // JPEG is lossy, so colours are compared with a tolerance of about 13 steps in 255. Alpha is
    // compared exactly, as a JPEG carries none and the decoder has to supply it.
    EXPECT_NEAR(r.texture->pixel(8, 4).r, 200 / 255.0f, 0.05f);
    EXPECT_NEAR(r.texture->pixel(8, 4).g, 40 / 255.0f, 0.05f);
    EXPECT_EQ(r.texture->pixel(8, 4).a, 1.0f);
  }
  std::string grey = jpeg(8, 8, 1, 90);
  auto g = codec.decode(span_of(grey), "grey");
  ASSERT_TRUE(g.ok()) << g.error;
  // The file has a single component; finding its value in blue shows that grey was spread over the
  // colour channels.
  EXPECT_NEAR(g.texture->pixel(3, 3).b, 90 / 255.0f, 0.03f);

  // A valid progression of 694 scans: the DC scan, then every AC coefficient on its own with
  // all ten refinements. Each scan costs a pass over the picture.
  std::vector<jpeg_scan_info> scans;
  // The fields are the component count, the component indexes, the first and last coefficient, and
  // the previous and new bit position.
  scans.push_back({1, {0}, 0, 0, 0, 0});
  for (int k = 1; k <= 63; ++k) {
    // The first pass sends a coefficient without its low ten bits, then the inner loop adds them
    // one by one, from 10 to 9 down to 1 to 0. That makes 11 scans for each of 63 coefficients,
    // and 1 + 63 * 11 = 694.
    scans.push_back({1, {0}, k, k, 0, 10});
    for (int al = 9; al >= 0; --al) scans.push_back({1, {0}, k, k, al + 1, al});
  }
  std::string endless = jpeg(16, 16, 1, 90, true, &scans);
  auto e = codec.decode(span_of(endless), "scans");
  EXPECT_FALSE(e.ok());
  EXPECT_NE(e.error.find("too many progressive scans"), std::string::npos) << e.error;
}

TEST(PictureCodec, FilesAreCheckedForSizeBeforeReadingAndReadErrorsAreResults) {
  TempFolder dir;
  // The 3 x 2 picture below still decodes, so a max_side of 0 does not refuse everything. The 1
  // MiB limit is the one named in the expected message.
  platform::PictureCodec codec({.max_side = 0, .max_file_bytes = 1024 * 1024});
  testing_support::write_file(dir / "ok.png", rgba_png(3, 2, dir));
  auto ok = codec.decode_file(dir / "ok.png");
  ASSERT_TRUE(ok.ok()) << ok.error;
  EXPECT_EQ(ok.texture->name(), "ok");

  // Sparse: takes no disk, but reading it whole would take 5 GiB of memory.
  std::string huge = dir / "huge.png";
  // The file opens with a genuine PNG signature and header, so its contents alone would not get it
  // refused as some other kind of file.
  testing_support::write_file(huge, png_header(4, 4));
  // The ull suffix matters because 5 << 30 does not fit an int. 5 GiB is the 5120 MiB of the
  // message.
  fs::resize_file(huge, 5ull << 30);
  fs::create_directories(dir / "folder.png");
  fs::create_symlink("/proc/self/mem", dir / "unreadable.png");  // stat says a file; read says EIO
  struct Case {
    std::string path, reason;
  } cases[] = {
      {huge, "file is 5120 MiB, larger than 1 MiB"},
      {dir / "folder.png", "not a regular file"},
      {dir / "absent.png", "no such file"},
      {dir / "unreadable.png", "unreadable file (Input/output error)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    engine::PictureResult r;
    EXPECT_NO_THROW(r = codec.decode_file(c.path));
    EXPECT_FALSE(r.ok());
    // The whole message is compared here, so changing its wording or the rounding to MiB breaks
    // this test.
    EXPECT_EQ(r.error, c.reason);
  }
}

}  // namespace
