// PNG through libpng's full interface with our own reader and handlers: a read past the end of
// the data is an error (never a silent short read), warnings are dropped instead of printed,
// and libpng's own limits are set from ours.
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <new>

#include "platform/picture/picture_formats.h"

namespace platform::picture {

namespace {

struct Reader {
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t pos = 0;
  char message[160] = {};
};

void set_message(Reader& r, const char* text) {
  std::strncpy(r.message, text ? text : "unknown error", sizeof r.message - 1);
}

void read_bytes(png_structp png, png_bytep out, size_t n) {
  auto& r = *static_cast<Reader*>(png_get_io_ptr(png));
  if (n > r.size - r.pos) png_error(png, "the data ends inside a chunk");
  std::memcpy(out, r.data + r.pos, n);
  r.pos += n;
}

[[noreturn]] void on_error(png_structp png, png_const_charp text) {
  set_message(*static_cast<Reader*>(png_get_error_ptr(png)), text);
  png_longjmp(png, 1);
}

// Damaged ancillary chunks are skipped by libpng; the picture is still good.
void on_warning(png_structp, png_const_charp) {}

// Everything libpng touches lives here, outside the frame that calls setjmp.
struct Session {
  Reader reader;
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::vector<png_bytep> rows;
  ~Session() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

// False with s.reader.message set when libpng gave up. Only plain values live in this frame.
bool run(Session& s, int max_side, Decoded& out) {
  if (setjmp(png_jmpbuf(s.png))) return false;
  png_set_read_fn(s.png, &s.reader, read_bytes);
  png_set_user_limits(s.png, png_uint_32(max_side), png_uint_32(max_side));
  png_set_chunk_cache_max(s.png, 1000);
  png_set_chunk_malloc_max(s.png, 8u * 1024 * 1024);
  png_read_info(s.png, s.info);
  png_uint_32 w = 0, h = 0;
  int depth = 0, colour = 0;
  png_get_IHDR(s.png, s.info, &w, &h, &depth, &colour, nullptr, nullptr, nullptr);
  png_set_expand(s.png);  // palette and small greys to 8 bits, tRNS to alpha
  png_set_strip_16(s.png);
  png_set_gray_to_rgb(s.png);
  png_set_add_alpha(s.png, 0xff, PNG_FILLER_AFTER);
  png_set_interlace_handling(s.png);
  png_read_update_info(s.png, s.info);
  if (png_get_rowbytes(s.png, s.info) != size_t(w) * 4) png_error(s.png, "unexpected row layout");
  out.width = int(w);
  out.height = int(h);
  out.rgba.resize(size_t(w) * h * 4);
  s.rows.resize(h);
  for (png_uint_32 y = 0; y < h; ++y) s.rows[y] = out.rgba.data() + size_t(y) * w * 4;
  png_read_image(s.png, s.rows.data());
  return true;
}

}  // namespace

void decode_png(std::span<const uint8_t> bytes, int max_side, Decoded& out) {
  try {
    Session s;
    s.reader.data = bytes.data();
    s.reader.size = bytes.size();
    s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &s.reader, on_error, on_warning);
    if (s.png) s.info = png_create_info_struct(s.png);
    if (!s.png || !s.info) {
      out.error = kOutOfMemory;
      return;
    }
    if (!run(s, max_side, out)) {
      out.error = std::string("damaged picture (") + s.reader.message + ")";
      out.rgba.clear();
    }
  } catch (const std::bad_alloc&) {
    out.error = kOutOfMemory;
    out.rgba.clear();
  }
}

}  // namespace platform::picture
