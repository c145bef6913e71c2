// The peer of bench/gui/run: Dear ImGui 1.86 (Debian's libimgui-dev, with its SDL2 and
// OpenGL2 back ends) draws the widgets of the gallery's "Bench" page in the same places:
// ten columns of 100 buttons, 100 check boxes, 100 labels, 50 line editors and 50 sliders,
// in DejaVu Sans 14, in a 1024x768 window with vsync off.
//
//    imguibench FONT.ttf
//
// It prints "frame-ms <mean> frames <count>" over frames 60-360 (at most 30 s of warm-up
// and 60 s of timing, as the engine's side) and "draws-a-frame <n>": the draw commands
// ImGui hands to OpenGL each frame.
#include <SDL_opengl.h>

#include <cstdio>
#include <string>

#include "backends/imgui_impl_opengl2.h"
#include "backends/imgui_impl_sdl.h"
#include "imgui.h"
#include "glWindow.h"

namespace
{
   using benchgl::kHeight;
   using benchgl::kWidth;
   // The page's grid: columns 102 pixels apart, rows 18 apart, from (2, 46).
   constexpr float kColumn = 102, kRow = 18, kLeft = 2, kTop = 46, kWidgetWidth = 98;
}

int main(int argc, char** argv)
{
   if (argc < 2)
   {
      std::fprintf(stderr, "usage: imguibench FONT.ttf\n");
      return 2;
   }
   benchgl::Window bench;
   if (!bench.open())
      return 1;
   SDL_Window* window = bench.window;

   IMGUI_CHECKVERSION();
   ImGui::CreateContext();
   ImGuiIO& io = ImGui::GetIO();
   io.IniFilename = nullptr;
   if (!io.Fonts->AddFontFromFileTTF(argv[1], 14.0f))
   {
      std::fprintf(stderr, "cannot read the font %s\n", argv[1]);
      return 1;
   }
   ImGui::StyleColorsLight();
   ImGuiStyle& style = ImGui::GetStyle();
   style.FramePadding = ImVec2(2, 1);
   style.WindowPadding = ImVec2(0, 0);
   style.WindowBorderSize = 0;
   ImGui_ImplSDL2_InitForOpenGL(window, bench.gl);
   ImGui_ImplOpenGL2_Init();

   static char texts[50][64];
   static bool checks[100];
   static float values[50];
   for (int i = 0; i < 50; i++)
   {
      std::snprintf(texts[i], sizeof texts[i], "editor %d", i);
      values[i] = float(i % 10) / 10.0f;
   }

   benchgl::FrameTimer timer;
   long draws = 0;
   bool running = true;
   while (running)
   {
      SDL_Event event;
      while (SDL_PollEvent(&event))
      {
         ImGui_ImplSDL2_ProcessEvent(&event);
         if (event.type == SDL_QUIT)
            running = false;
      }
      ImGui_ImplOpenGL2_NewFrame();
      ImGui_ImplSDL2_NewFrame();
      ImGui::NewFrame();
      ImGui::SetNextWindowPos(ImVec2(0, 0));
      ImGui::SetNextWindowSize(ImVec2(kWidth, kHeight));
      ImGui::Begin("Bench", nullptr,
                   ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                       ImGuiWindowFlags_NoBringToFrontOnFocus);
      for (int c = 0; c < 10; c++)
      {
         const float x = kLeft + kColumn * c;
         int row = 0;
         auto at = [&]() { ImGui::SetCursorPos(ImVec2(x, kTop + kRow * float(row++))); };
         for (int i = 0; i < 10; i++)
         {
            at();
            ImGui::PushID(c * 10 + i);
            ImGui::Button("Button", ImVec2(kWidgetWidth, 16));
            ImGui::PopID();
         }
         for (int i = 0; i < 10; i++)
         {
            at();
            ImGui::PushID(100 + c * 10 + i);
            ImGui::Checkbox("Check", &checks[c * 10 + i]);
            ImGui::PopID();
         }
         for (int i = 0; i < 10; i++)
         {
            at();
            ImGui::Text("Label %d", c * 10 + i);
         }
         ImGui::PushItemWidth(kWidgetWidth);
         for (int i = 0; i < 5; i++)
         {
            at();
            ImGui::PushID(200 + c * 5 + i);
            ImGui::InputText("##edit", texts[c * 5 + i], sizeof texts[0]);
            ImGui::PopID();
         }
         for (int i = 0; i < 5; i++)
         {
            at();
            ImGui::PushID(300 + c * 5 + i);
            ImGui::SliderFloat("##slide", &values[c * 5 + i], 0.0f, 1.0f);
            ImGui::PopID();
         }
         ImGui::PopItemWidth();
      }
      ImGui::End();
      ImGui::Render();
      glViewport(0, 0, kWidth, kHeight);
      glClearColor(0.88f, 0.89f, 0.92f, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT);
      ImDrawData* data = ImGui::GetDrawData();
      ImGui_ImplOpenGL2_RenderDrawData(data);
      SDL_GL_SwapWindow(window);

      const benchgl::FrameTimer::Step step = timer.frameDone();
      if (step == benchgl::FrameTimer::Started)
         draws = 0;
      else if (step != benchgl::FrameTimer::Warming)
         for (int i = 0; i < data->CmdListsCount; i++)
            draws += data->CmdLists[i]->CmdBuffer.Size;
      if (step == benchgl::FrameTimer::Done)
      {
         std::printf("draws-a-frame %.1f\n", double(draws) / timer.counted);
         running = false;
      }
   }
   ImGui_ImplOpenGL2_Shutdown();
   ImGui_ImplSDL2_Shutdown();
   ImGui::DestroyContext();
   bench.close();
   return 0;
}
