/*
 * Copies a window's rectangle from the screen into a memory bitmap, reads the pixels back as
 * 24-bit rows, and writes them behind the two BMP headers. Because the source is the screen and
 * not the window, whatever lies over the window is in the picture too.
 */
#include "screen_picture.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace winetest {
namespace {

// Pairs GetDC with ReleaseDC, so the screen's device context is given back on every return.
struct ScreenDc {
    HDC dc = GetDC(nullptr);
    ~ScreenDc() { ReleaseDC(nullptr, dc); }
};

}  // namespace

bool SaveWindowPicture(HWND window, const std::string& file) {
    RECT rect{};
    if (!GetWindowRect(window, &rect)) return false;
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0) return false;
    ScreenDc screen;
    HDC memory = CreateCompatibleDC(screen.dc);
    HBITMAP bitmap = CreateCompatibleBitmap(screen.dc, width, height);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    // CAPTUREBLT includes layered windows that lie over the rectangle.
    const bool copied = BitBlt(memory, 0, 0, width, height, screen.dc, rect.left, rect.top, SRCCOPY | CAPTUREBLT) != 0;
    // The bitmap must be out of the device context before GetDIBits reads it and before it is
    // deleted.
    SelectObject(memory, previous);

    BITMAPINFOHEADER header{};
    header.biSize = sizeof(header);
    header.biWidth = width;
    // A positive height means rows from the bottom up, the usual order in a BMP file.
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    // Rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and takes 16, while a
    // width of 4 needs 12 and takes 12.
    const int stride = (width * 3 + 3) & ~3;
    std::vector<unsigned char> pixels(static_cast<std::size_t>(stride) * height);
    // The bare header can stand in for a BITMAPINFO because 24-bit pixels have no colour table to
    // be filled in behind it.
    const bool read = GetDIBits(memory, bitmap, 0, height, pixels.data(), reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS) != 0;
    DeleteObject(bitmap);
    DeleteDC(memory);
    if (!copied || !read) return false;

    BITMAPFILEHEADER fileHeader{};
    // The letters "BM" in little-endian order, with which a BMP file begins.
    fileHeader.bfType = 0x4D42;
    fileHeader.bfOffBits = sizeof(fileHeader) + sizeof(header);
    fileHeader.bfSize = fileHeader.bfOffBits + static_cast<DWORD>(pixels.size());
    std::unique_ptr<FILE, int (*)(FILE*)> out(std::fopen(file.c_str(), "wb"), std::fclose);
    if (!out) return false;
    return std::fwrite(&fileHeader, sizeof(fileHeader), 1, out.get()) == 1 &&
           std::fwrite(&header, sizeof(header), 1, out.get()) == 1 &&
           std::fwrite(pixels.data(), 1, pixels.size(), out.get()) == pixels.size();
}

}  // namespace winetest
