// JPEG through libjpeg with our own error manager: errors jump back here instead of exiting,
// messages are kept instead of printed, and progressive files with endless scans are cut off.
#include <cstdio>  // jpeglib.h needs FILE and size_t first
#include <jpeglib.h>

#include <csetjmp>
#include <cstring>
#include <new>

#include "platform/picture/picture_formats.h"

namespace platform::picture {

namespace {

// Each scan of a progressive JPEG costs a pass over the picture; an encoder writes about ten,
// a hostile file thousands.
constexpr int kMaxScans = 500;

struct Session {
  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr errors{};
  jpeg_progress_mgr progress{};
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX] = {};
  bool created = false;
  ~Session() {
    if (created) jpeg_destroy_decompress(&cinfo);
  }
};

Session& session_of(j_common_ptr c) { return *static_cast<Session*>(c->client_data); }

[[noreturn]] void on_error(j_common_ptr c) {
  Session& s = session_of(c);
  c->err->format_message(c, s.message);
  std::longjmp(s.jump, 1);
}

// Warnings about damaged data and trace messages: libjpeg goes on, and so do we, quietly.
void on_message(j_common_ptr, int) {}

void on_progress(j_common_ptr c) {
  auto* d = reinterpret_cast<j_decompress_ptr>(c);
  if (d->is_decompressor && d->input_scan_number > kMaxScans) {
    Session& s = session_of(c);
    std::strncpy(s.message, "too many progressive scans", sizeof s.message - 1);
    std::longjmp(s.jump, 1);
  }
}

// Adobe CMYK, stored inverted, to RGBA in place (4 bytes a pixel either way).
void cmyk_to_rgba(uint8_t* p, size_t pixels, bool inverted) {
  for (size_t i = 0; i < pixels; ++i, p += 4) {
    unsigned c = p[0], m = p[1], y = p[2], k = p[3];
    if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
    p[0] = uint8_t(c * k / 255), p[1] = uint8_t(m * k / 255), p[2] = uint8_t(y * k / 255), p[3] = 255;
  }
}

// False with s.message set when libjpeg gave up. Only plain values live in this frame.
bool run(Session& s, std::span<const uint8_t> bytes, int max_side, Decoded& out) {
  if (setjmp(s.jump)) return false;
  s.cinfo.err = jpeg_std_error(&s.errors);
  s.errors.error_exit = on_error;
  s.errors.emit_message = on_message;
  s.cinfo.client_data = &s;
  s.created = true;  // destroying a half-made decompressor is safe; leaking it is not
  jpeg_create_decompress(&s.cinfo);
  s.progress.progress_monitor = on_progress;
  s.cinfo.progress = &s.progress;
  s.cinfo.mem->max_memory_to_use = 256L * 1024 * 1024;
  jpeg_mem_src(&s.cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&s.cinfo, TRUE);
  if (s.cinfo.image_width > unsigned(max_side) || s.cinfo.image_height > unsigned(max_side)) {
    std::snprintf(s.message, sizeof s.message, "picture is %u x %u, larger than %d x %d", s.cinfo.image_width,
                  s.cinfo.image_height, max_side, max_side);
    return false;
  }
  const bool cmyk = s.cinfo.jpeg_color_space == JCS_CMYK || s.cinfo.jpeg_color_space == JCS_YCCK;
  s.cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
  jpeg_start_decompress(&s.cinfo);
  const unsigned w = s.cinfo.output_width, h = s.cinfo.output_height;
  if (s.cinfo.output_components != 4) {
    std::strncpy(s.message, "unexpected colour layout", sizeof s.message - 1);
    return false;
  }
  out.width = int(w);
  out.height = int(h);
  out.rgba.resize(size_t(w) * h * 4);
  while (s.cinfo.output_scanline < h) {
    JSAMPROW row = out.rgba.data() + size_t(s.cinfo.output_scanline) * w * 4;
    if (jpeg_read_scanlines(&s.cinfo, &row, 1) != 1) {
      std::strncpy(s.message, "the decoder stopped early", sizeof s.message - 1);
      return false;
    }
  }
  if (cmyk) cmyk_to_rgba(out.rgba.data(), size_t(w) * h, s.cinfo.saw_Adobe_marker);
  jpeg_finish_decompress(&s.cinfo);
  return true;
}

}  // namespace

void decode_jpeg(std::span<const uint8_t> bytes, int max_side, Decoded& out) {
  try {
    Session s;
    if (!run(s, bytes, max_side, out)) {
      out.error = std::string("damaged picture (") + s.message + ")";
      out.rgba.clear();
    }
  } catch (const std::bad_alloc&) {
    out.error = kOutOfMemory;
    out.rgba.clear();
  }
}

}  // namespace platform::picture
