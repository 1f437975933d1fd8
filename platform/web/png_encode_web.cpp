// The PNG encoder of the web builds: node's zlib under node, the canvas's own encoder
// in a browser. Both give a standard 8-bit RGB PNG of the same pixels as libpng's.
#include <emscripten.h>

#include <cstdlib>

#include "graphics/png_encode.h"

namespace {

// Encodes width x height RGB bytes at rgb; returns a malloc'd buffer of *size bytes,
// or 0 when the host has no encoder.
// clang-format off
EM_JS(std::uint8_t*, host_encode_png, (const std::uint8_t* rgb, int width, int height, int* size), {
  const n = width * height * 3;
  const pixels = HEAPU8.subarray(rgb, rgb + n);
  let png = null;
  if (typeof process === 'object' && typeof require === 'function') {
    const zlib = require('zlib');
    // Each row: filter type 0, then its bytes.
    const raw = Buffer.alloc(height * (1 + width * 3));
    for (let y = 0; y < height; ++y) raw.set(pixels.subarray(y * width * 3, (y + 1) * width * 3), y * (1 + width * 3) + 1);
    const crcTable = new Int32Array(256);
    for (let i = 0; i < 256; ++i) {
      let c = i;
      for (let k = 0; k < 8; ++k) c = (c & 1) ? (0xedb88320 ^ (c >>> 1)) : (c >>> 1);
      crcTable[i] = c;
    }
    const chunk = (type, data) => {
      const out = Buffer.alloc(12 + data.length);
      out.writeUInt32BE(data.length, 0);
      out.write(type, 4, 'latin1');
      data.copy(out, 8);
      let c = -1;
      for (let i = 4; i < 8 + data.length; ++i) c = crcTable[(c ^ out[i]) & 255] ^ (c >>> 8);
      out.writeUInt32BE((c ^ -1) >>> 0, 8 + data.length);
      return out;
    };
    const ihdr = Buffer.alloc(13);
    ihdr.writeUInt32BE(width, 0);
    ihdr.writeUInt32BE(height, 4);
    ihdr.set([8, 2, 0, 0, 0], 8);  // 8 bits, RGB, deflate, no filter method, no interlace
    png = Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', ihdr),
                         chunk('IDAT', zlib.deflateSync(raw)), chunk('IEND', Buffer.alloc(0))]);
  } else if (typeof document === 'object') {
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    const context = canvas.getContext('2d');
    const image = context.createImageData(width, height);
    for (let i = 0, j = 0; i < n; i += 3, j += 4) {
      image.data[j] = pixels[i];
      image.data[j + 1] = pixels[i + 1];
      image.data[j + 2] = pixels[i + 2];
      image.data[j + 3] = 255;
    }
    context.putImageData(image, 0, 0);
    const text = atob(canvas.toDataURL('image/png').split(',')[1]);
    png = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) png[i] = text.charCodeAt(i);
  }
  if (png === null) return 0;
  const out = _malloc(png.length);
  HEAPU8.set(png, out);
  HEAP32[size >> 2] = png.length;
  return out;
});
// clang-format on

}  // namespace

namespace pc::machine {

bool encode_png(const std::vector<std::uint8_t>& rgb, int width, int height, std::vector<std::uint8_t>& png,
                std::string& why) {
  int size = 0;
  std::uint8_t* bytes = host_encode_png(rgb.data(), width, height, &size);
  if (bytes == nullptr) {
    why = "this host has no PNG encoder";
    return false;
  }
  png.assign(bytes, bytes + size);
  std::free(bytes);
  return true;
}

}  // namespace pc::machine
