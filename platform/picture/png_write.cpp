// PNG writing (screenshots, test fixtures) through libpng, with the same quiet handlers.
#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "platform/picture/picture_codec.h"

namespace platform {

namespace {

// Lives in write_png's frame, outside run, so the longjmp out of a libpng error skips no
// destructor and every return path frees what it holds.
struct Writer {
  std::FILE* file = nullptr;
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::vector<png_bytep> rows;
  char message[160] = {};
  ~Writer() {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    if (file) std::fclose(file);
  }
};

[[noreturn]] void on_error(png_structp png, png_const_charp text) {
  auto& w = *static_cast<Writer*>(png_get_error_ptr(png));
  // Copies at most 159 characters into the zeroed buffer, so the text stays terminated.
  std::strncpy(w.message, text ? text : "unknown error", sizeof w.message - 1);
  png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

bool run(Writer& w, int width, int height, const uint8_t* rgba) {
  // Errors raised in the libpng calls below come back here as a second return from setjmp, with
  // the text already in w.message.
  if (setjmp(png_jmpbuf(w.png))) return false;
  png_init_io(w.png, w.file);
  png_set_IHDR(w.png, w.info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  w.rows.resize(size_t(height));
  // libpng's row pointers aren't const, hence the cast. With width 100, row 2 starts at byte 800.
  for (int y = 0; y < height; ++y) w.rows[size_t(y)] = const_cast<uint8_t*>(rgba) + size_t(y) * width * 4;
  png_set_rows(w.png, w.info, w.rows.data());
  png_write_png(w.png, w.info, PNG_TRANSFORM_IDENTITY, nullptr);
  return true;
}

}  // namespace

bool write_png(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
               std::string& error) {
  // A 2 x 3 picture needs 24 bytes; a longer buffer is accepted and its tail ignored.
  if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * height * 4) {
    error = "no picture to write";
    return false;
  }
  Writer w;
  w.file = std::fopen(path.c_str(), "wb");
  if (!w.file) {
    error = std::strerror(errno);
    return false;
  }
  w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &w, on_error, on_warning);
  if (w.png) w.info = png_create_info_struct(w.png);
  if (!w.png || !w.info) {
    error = "out of memory";
    return false;
  }
  if (!run(w, width, height, rgba.data())) {
    error = w.message;
    return false;
  }
  // Buffered bytes may reach the disk only now, so a full disk can show up here; the fclose in
  // ~Writer reports nothing.
  if (std::fflush(w.file) != 0 || std::ferror(w.file)) {
    error = std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace platform
