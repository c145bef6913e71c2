#pragma once
// Pictures of what the window shows, taken as a game takes them (the screenShot script
// function after the frame is shown) and read back with ImageMagick.
#include "res/resTestUtil.h"

#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "platform/platformGL.h"
#include "platform/platformVideo.h"

/// Shows the frame drawn so far and saves it with screenShot as a PNG; the path.
inline std::string showAndShoot(const std::string &path)
{
   Video::swapBuffers();
   glFinish();
   Con::executeFunctionArgs(3, "screenShot", path.c_str(), "PNG");
   return path;
}

/// One pixel as ImageMagick prints it, e.g. "srgb(255,0,0)".
inline std::string shotPixel(const std::string &png, S32 x, S32 y)
{
   return runTool({"convert", png, "-format", "%[pixel:p{" + std::to_string(x) + "," + std::to_string(y) + "}]",
                   "info:"}).out;
}

/// Several pixels read by one ImageMagick run, in the order given.
inline std::vector<std::string> shotPixels(const std::string &png, const std::vector<std::pair<S32, S32>> &at)
{
   std::string format;
   for (const auto &p : at)
      format += "%[pixel:p{" + std::to_string(p.first) + "," + std::to_string(p.second) + "}]\n";
   const std::string out = runTool({"convert", png, "-format", format, "info:"}).out;
   std::vector<std::string> pixels;
   for (size_t start = 0; start < out.size();)
   {
      const size_t end = out.find('\n', start);
      pixels.push_back(out.substr(start, end - start));
      start = end == std::string::npos ? out.size() : end + 1;
   }
   return pixels;
}

/// The picture's RGB bytes as ImageMagick decodes them, top row first.
inline std::string shotRgb(const std::string &png)
{
   return runTool({"convert", png, "-depth", "8", "rgb:-"}).out;
}

/// The number of pixels that differ between two pictures, as ImageMagick's compare counts
/// them ("0" when they are equal).
inline std::string shotDifference(const std::string &a, const std::string &b)
{
   // compare writes its metric on the error stream.
   return runTool({"sh", "-c", "compare -metric AE \"$0\" \"$1\" null: 2>&1", a, b}).out;
}
