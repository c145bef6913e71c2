// The main window: opening, its extent and title, and the conversion of its events.
#include <gtest/gtest.h>

#include "platform/platformWindow.h"

#include <SDL.h>

TEST(MainWindow, OpensWithTheClientSizeAndKeepsTheMinimum)
{
   Platform::startUp();
   SDL_Window* w = Platform::createMainWindow(640, 480, false);
   ASSERT_NE(w, nullptr);
   EXPECT_EQ(Platform::getMainWindow(), w);
   EXPECT_TRUE(SDL_GetWindowFlags(w) & SDL_WINDOW_OPENGL);
   EXPECT_FALSE(SDL_GetWindowFlags(w) & SDL_WINDOW_RESIZABLE);
   S32 width, height;
   Platform::getWindowExtent(&width, &height);
   EXPECT_EQ(width, 640);
   EXPECT_EQ(height, 480);
   EXPECT_STREQ(SDL_GetWindowTitle(w), "Pellimor Window");
   Platform::setWindowTitle("");
   EXPECT_STREQ(SDL_GetWindowTitle(w), "Pellimor Window");
   Platform::setWindowTitle("Game");
   EXPECT_STREQ(SDL_GetWindowTitle(w), "Game");

   // A request below the minimum opens at the minimum.
   w = Platform::createMainWindow(100, 100, false);
   ASSERT_NE(w, nullptr);
   SDL_GetWindowSize(w, &width, &height);
   EXPECT_EQ(width, 320);
   EXPECT_EQ(height, 320);
   Platform::tearDown();
   EXPECT_EQ(Platform::getMainWindow(), nullptr);
}
