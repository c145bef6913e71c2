// Script functions of the application driver: journal control, clocks, company and
// product names, version texts, mouse lock, network port and screenshots.
#include "game/demoGame.h"

#include "console/console.h"
#include "console/simBase.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "core/stringTable.h"
#include "dgl/gBitmap.h"
#include "gui/core/guiCanvas.h"
#include "game/net/net.h"
#include "platform/platformFile.h"
#include "platform/platformString.h"
#include "platform/platformGL.h"
#include "platform/platformVideo.h"
#include "platform/platformWindow.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{
   // Both names stay null until setCompanyAndProduct runs.
   StringTableEntry gCompanyName = nullptr;
   StringTableEntry gProductName = nullptr;
}

ConsoleFunction(screenShot, void, 3, 3, "(string file, string format) Writes the window's contents to the file, as PNG or (format \"JPEG\") JPEG.")
{
   FileStream fs;
   // Tested before the file is opened, so a refused path is never created or emptied.
   if (!checkWriteTarget(argv[1], "screenShot"))
      return;
   if (!fs.open(argv[1], FileStream::Write))
   {
      Con::printMessage("Failed to open file '%s'.", argv[1]);
      return;
   }
   // The canvas's extent; before there is a canvas, the window's.
   S32 width = 0, height = 0;
   if (Canvas)
   {
      width = Canvas->getExtent().x;
      height = Canvas->getExtent().y;
   }
   else
   {
      width = Video::getResolution().w;
      height = Video::getResolution().h;
   }
   GBitmap shot;
   // The sign is tested before the cast, as a negative size would become a huge U32.
   if (width <= 0 || height <= 0 || !shot.allocate(U32(width), U32(height), false, GBitmap::RGB))
   {
      Con::printError("screenShot: there is no window to capture.");
      fs.close();
      return;
   }
   // Rows arrive bottom first, packed without padding.
   std::vector<U8> pixels(size_t(width) * size_t(height) * 3);
   Video::presentFrame();   // the frame drawn last is the one read
   // The default alignment of 4 would pad rows: at a width of 101 a row has 303 bytes, and OpenGL
   // would write 304, skewing the picture and running past the buffer.
   glPixelStorei(GL_PACK_ALIGNMENT, 1);
   glReadBuffer(GL_FRONT);
   glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
   // Mesa's software renderer keeps no front buffer to read (it reads as all zeros); its
   // swap copies, so the back buffer still holds the frame last shown.
   if (std::all_of(pixels.begin(), pixels.end(), [](U8 b) { return b == 0; }))
   {
      // A frame that really is all black comes this way too; the second read then merely repeats
      // the work.
      glReadBuffer(GL_BACK);
      glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
   }
   const size_t row = size_t(width) * 3;
   // Turns the picture over while copying: at a height of 600, the first row read, the lowest on
   // screen, lands in bitmap row 599.
   for (S32 y = 0; y < height; y++)
      std::memcpy(shot.getAddress(0, height - 1 - y), pixels.data() + size_t(y) * row, row);
   // The comparison is exact, so "jpeg" in small letters, like any other text, gives a PNG.
   if (!std::strcmp(argv[2], "JPEG"))
      shot.saveJpeg(fs);
   else
      shot.savePng(fs);
   fs.close();
}

ConsoleFunction(lockMouse, void, 2, 2, "(bool isLocked) Locks the mouse to the window, or releases it.")
{
   Platform::setMouseLockedToWindow(Platform::parseBool(argv[1]));
}

ConsoleFunction(setNetPort, bool, 2, 2, "(int port) Opens the datagram port; true on success.")
{
   return Net::openDatagramPort(U16(dAtoi(argv[1])));
}

ConsoleFunction(saveJournal, void, 2, 2, "(string filename) Records every event of this run into the journal file.")
{
   // Recording creates a file and so needs the write check; playback below needs only gGame.
   // Without a game object neither does anything.
   if (gGame && checkWriteTarget(argv[1], "saveJournal"))
      gGame->startJournalRecording(argv[1]);
}

ConsoleFunction(playJournal, void, 2, 3, "(string filename, bool break=false) Plays a journal file back in place of live input; with break the run ends at its end.")
{
   // argc counts the function's name as well, so the optional flag is present from 3 on.
   const bool doBreak = argc > 2 ? Platform::parseBool(argv[2]) : false;
   if (gGame)
      gGame->startJournalPlayback(argv[1], doBreak);
}

ConsoleFunction(getSimTime, S32, 1, 1, "() The simulation time in milliseconds.")
{
   return S32(Sim::getCurrentTime());
}

ConsoleFunction(getRealTime, S32, 1, 1, "() The system tick count in milliseconds.")
{
   return S32(Platform::getRealMilliseconds());
}

ConsoleFunction(setCompanyAndProduct, void, 3, 3, "(string company, string product) Names the company and product; the per-user data folder is built from them.")
{
   // The string table's copies outlive argv, so the globals can keep the pointers after this call.
   gCompanyName = StringTable->insert(argv[1]);
   gProductName = StringTable->insert(argv[2]);
   Con::setGlobalVariable("$Game::CompanyName", gCompanyName);
   Con::setGlobalVariable("$Game::ProductName", gProductName);

   // Joins the user data directory, company and product with slashes, so "Maker" and "Title" end
   // in "/Maker/Title". The result becomes a path of the resource manager, if there is one. A
   // second call adds another path and does not withdraw the earlier one here, so script should
   // settle the names once, before files are looked up through that path.
   std::string path = Platform::getUserDataDirectory();
   path += "/";
   path += gCompanyName;
   path += "/";
   path += gProductName;
   if (gResourceManager)
      gResourceManager->addPath(path.c_str());
}

ConsoleFunction(getVersionNumber, S32, 1, 1, "() The engine's version number.")
{
   return getAppVersionNumber();
}

ConsoleFunction(getVersionString, const char*, 1, 1, "() The engine's product name and version.")
{
   return getAppVersionString();
}

ConsoleFunction(getCompileTimeString, const char*, 1, 1, "() The date and time this engine was built.")
{
   return getCompileTimeText();
}

ConsoleFunction(getBuildString, const char*, 1, 1, "() The build type.")
{
   return "Release";
}
