// Native menus on Linux: the engine keeps the menu model itself. A popup menu is a
// borderless popup window drawn with the platform font in its own modal loop. The menu bar
// is a strip of titles drawn at the top of the main window, above the GL client area: the
// window grows by the strip and the client keeps its size and coordinates. A click on a
// title opens its menu as a popup below it; a chosen item takes the menu-command path (the
// bar's entries are offered the command id).
#include "platform/platformMenu.h"
#include "platform/platformFont.h"
#include "platform/platformVideo.h"
#include "platform/platformWindow.h"
#include "platform/popupMenu.h"
#include "platform/platformGL.h"
#include "platformLinux/linuxWindow.h"
#include "console/simBase.h"

#include "platformLinux/linuxSDL.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// Keeps menus as plain item lists and shows them in two ways: popups drawn by software in SDL
// windows, and a title strip painted with GL over the main window. A press and release on the
// strip goes through handleMenuBarButton to trackPopupMenu, whose nested runPopup loops return the
// chosen id, or 0 for none; handleMenuCommand then offers that id to the bar's entries. gMenuBar
// and gStrip are the shared state, and a bar change shows only once the strip is marked dirty. The
// context keeper here records the current GL window and context and puts them back when it is
// destroyed.
LinuxPlatform::GLContextKeeper::GLContextKeeper()
   : mWindow(SDL_GL_GetCurrentWindow()), mContext(SDL_GL_GetCurrentContext())
{
}

LinuxPlatform::GLContextKeeper::~GLContextKeeper()
{
   SDL_Window* window = static_cast<SDL_Window*>(mWindow);
   // Compared first so that an unchanged context costs no switch. If nothing was current at
   // construction, both members are null and the call releases whatever is current now.
   if (SDL_GL_GetCurrentWindow() != window || SDL_GL_GetCurrentContext() != mContext)
      SDL_GL_MakeCurrent(window, static_cast<SDL_GLContext>(mContext));
}

namespace Platform
{
   // A popup or the bar, as an ordered list of items addressed by zero-based position. It owns its
   // items but not the menus they open.
   struct NativeMenu
   {
      struct Item
      {
         S32 id = 0;
         std::string text;
         // Set when the item was inserted with a submenu. The submenu pointer itself is not
         // stored; subMenu() finds it again through data on each use.
         bool opensMenu = false;
         SimObjectId data = 0;       ///< by id: the object may go away before the item
         bool enabled = true;
         bool checked = false;
         bool radio = false;
         // Empty text alone does not make a separator: an untitled item that opens a menu still
         // counts as a normal row.
         bool separator() const { return text.empty() && !opensMenu; }
         /// The menu the item opens (null when none, or when its object is gone).
         NativeMenu* subMenu() const
         {
            // The lookup by id and the cast both give null when the object is gone or is not a
            // PopupMenu, so callers must be ready for an item that opens a menu but has none to
            // show.
            PopupMenu* m = opensMenu ? dynamic_cast<PopupMenu*>(Sim::findObject(data)) : nullptr;
            return m ? m->getNativeMenu() : nullptr;
         }
      };
      bool popup = false;
      std::vector<Item> items;

      // Null for a position out of range. The pointer goes into the vector, so an insert or
      // removal on the same menu makes it stale.
      Item* at(S32 pos) { return pos >= 0 && pos < S32(items.size()) ? &items[pos] : nullptr; }
   };
}

namespace
{
   Platform::NativeMenu* gMenuBar = nullptr;
#ifdef ORVANE_TEST_SEAMS
   // Answer that trackPopupMenu returns in test builds instead of opening a window; a negative
   // value means no answer is set.
   S32 gPopupAnswer = -1;
#endif
}

using Platform::NativeMenu;

NativeMenu* Platform::createMenu(bool popup)
{
   NativeMenu* m = new NativeMenu;
   m->popup = popup;
   return m;
}

void Platform::destroyMenu(NativeMenu* menu)
{
   // Without this, destroying the bar through the general call would leave gMenuBar dangling for
   // the drawing and click code.
   if (menu == gMenuBar)
      gMenuBar = nullptr;
   delete menu;
}

bool Platform::insertMenuItem(NativeMenu* menu, S32 pos, S32 id, const char* text, NativeMenu* subMenu, SimObject* data)
{
   if (!menu)
      return false;
   NativeMenu::Item item;
   item.id = id;
   // A null text is stored as an empty one, which makes the item a separator unless it opens a
   // menu.
   item.text = text ? text : "";
   item.opensMenu = subMenu != nullptr;
   item.data = data ? data->getId() : 0;
   // A position outside 0..size appends. With three items, 3 and -1 both put the new one last.
   if (pos < 0 || pos > S32(menu->items.size()))
      pos = S32(menu->items.size());
   menu->items.insert(menu->items.begin() + pos, item);
   return true;
}

bool Platform::removeMenuItem(NativeMenu* menu, S32 pos)
{
   if (!menu || !menu->at(pos))
      return false;
   menu->items.erase(menu->items.begin() + pos);
   return true;
}

S32 Platform::getMenuItemCount(NativeMenu* menu) { return menu ? S32(menu->items.size()) : 0; }

S32 Platform::getMenuItemId(NativeMenu* menu, S32 pos)
{
   auto* item = menu ? menu->at(pos) : nullptr;
   // Gives -1 for a missing item, since 0 can be an item's stored id.
   return item ? item->id : -1;
}

const char* Platform::getMenuItemText(NativeMenu* menu, S32 pos)
{
   auto* item = menu ? menu->at(pos) : nullptr;
   // Points into the item's own string, so it is good only until the menu's items change.
   return item ? item->text.c_str() : nullptr;
}

NativeMenu* Platform::getMenuItemSubMenu(NativeMenu* menu, S32 pos)
{
   auto* item = menu ? menu->at(pos) : nullptr;
   return item ? item->subMenu() : nullptr;
}

SimObject* Platform::getMenuItemData(NativeMenu* menu, S32 pos)
{
   auto* item = menu ? menu->at(pos) : nullptr;
   return item && item->data ? Sim::findObject(item->data) : nullptr;
}

bool Platform::isMenuItemEnabled(NativeMenu* menu, S32 pos)
{
   auto* item = menu ? menu->at(pos) : nullptr;
   return item && item->enabled;
}

void Platform::enableMenuItem(NativeMenu* menu, S32 pos, bool enabled)
{
   if (auto* item = menu ? menu->at(pos) : nullptr)
      item->enabled = enabled;
}

void Platform::checkMenuItem(NativeMenu* menu, S32 pos, bool checked)
{
   if (auto* item = menu ? menu->at(pos) : nullptr)
   {
      // Setting the check, on or off, also drops the radio mark and enables the item, so a caller
      // that wants it disabled must call enableMenuItem afterwards.
      item->checked = checked;
      item->radio = false;
      item->enabled = true;
   }
}

void Platform::checkMenuRadioItem(NativeMenu* menu, S32 first, S32 last, S32 checkPos)
{
   // Both ends must exist and checkPos must lie between them; otherwise nothing changes and the
   // group keeps its old choice.
   if (!menu || !menu->at(first) || !menu->at(last) || first > last || checkPos < first || checkPos > last)
      return;
   for (S32 i = first; i <= last; i++)
   {
      // Every item in the range is rewritten, which is what leaves just one checked.
      menu->items[i].checked = i == checkPos;
      menu->items[i].radio = i == checkPos;
   }
}

bool Platform::isMenuItemChecked(NativeMenu* menu, S32 pos)
{
   auto* item = menu ? menu->at(pos) : nullptr;
   return item && item->checked;
}

void Platform::clearMenuItemData(NativeMenu* menu, SimObject* data)
{
   if (!menu)
      return;
   // Only the link is cut: the item keeps its place, text and opensMenu flag, but subMenu() then
   // finds nothing.
   for (auto& item : menu->items)
      if (data && item.data == data->getId())
         item.data = 0;
}

//-----------------------------------------------------------------------------
// The menu bar
//-----------------------------------------------------------------------------

NativeMenu* Platform::getMenuBar() { return gMenuBar; }

bool Platform::hasMenuBar() { return gMenuBar != nullptr; }

namespace
{
   /// The strip's height in pixels and the space either side of a title.
   const S32 kMenuBarHeight = 24;
   const S32 kTitlePad = 8;

   /// The strip as last drawn: its pixels (bottom row first, RGBA) and each title's span.
   struct MenuBarStrip
   {
      // One U32 per pixel, width * 24 in all, so a 1280 pixel wide strip holds 30720 entries.
      std::vector<U32> pixels;
      // Width the spans and pixels were made for; a different drawable width forces a rebuild.
      S32 width = 0;
      bool dirty = true;
      // Half-open, so neighbouring titles never share a pixel column: left belongs to the title
      // and right to the next one. The third number is the item's index in the bar.
      struct Span { S32 left, right, pos; };
      std::vector<Span> spans;
      std::unique_ptr<PlatformFont> font;
      bool fontTried = false;
      bool pressed = false;   ///< a button went down on the strip
   };
   MenuBarStrip gStrip;

   /// Grows (or shrinks) the main window by the strip, keeping the client area's size.
   void resizeForMenuBar(S32 by)
   {
      SDL_Window* window = Platform::getMainWindow();
      if (!window)
         return;
      S32 w, h;
      SDL_GetWindowSize(window, &w, &h);
      // The height never goes below 1, as SDL needs a positive size. A 720 high window becomes 744
      // with the bar and 720 again without it.
      SDL_SetWindowSize(window, w, std::max(1, h + by));
   }
}

void Platform::attachMenuBar()
{
   // A second call must not get further, or the window would grow by the strip again.
   if (gMenuBar)
      return;
   gMenuBar = createMenu(false);
   resizeForMenuBar(kMenuBarHeight);
   redrawMenuBar();
}

void Platform::destroyMenuBar()
{
   if (!gMenuBar)
      return;
   // The entries' menus belong to their script objects.
   NativeMenu* bar = gMenuBar;
   // Cleared before the delete and the resize, so code that asks for the bar or its height from
   // here on finds none.
   gMenuBar = nullptr;
   delete bar;
   gStrip.spans.clear();
   gStrip.pressed = false;
   resizeForMenuBar(-kMenuBarHeight);
}

void Platform::redrawMenuBar()
{
   // The strip is drawn again with the next frame shown.
   gStrip.dirty = true;
}

S32 Platform::getMenuBarHeight()
{
   // Zero without a bar, so the value can be used as the client area's offset in either case.
   return gMenuBar ? kMenuBarHeight : 0;
}

void Platform::handleMenuCommand(S32 id)
{
   if (!gMenuBar)
      return;
   // Done before the handlers run, so a handler that releases the cursor has the last word.
   setCursorReleased(false);
   // The entries are read first: a callback may change the bar.
   std::vector<SimObjectId> ids;
   for (auto& item : gMenuBar->items)
      if (item.data)
         ids.push_back(item.data);
   // There is no stop at the first match: each entry that says it can handle the id gets it.
   for (SimObjectId objectId : ids)
   {
      // Looked up only when its turn comes, so an entry deleted by an earlier handler is found
      // missing and skipped.
      PopupMenu* menu = dynamic_cast<PopupMenu*>(Sim::findObject(objectId));
      if (menu && menu->canHandleID(id))
         menu->handleSelect(id);
   }
}

//-----------------------------------------------------------------------------
// Popup menus
//-----------------------------------------------------------------------------

namespace
{
   const S32 kItemPad = 6;
   // This column is kept free on each row, checked or not, so that the titles line up.
   const S32 kCheckWidth = 18;
   const S32 kSeparatorHeight = 7;

   struct PopupLayout
   {
      // One rectangle per menu item, in the same order, in window coordinates.
      std::vector<SDL_Rect> rows;
      S32 width = 0, height = 0, textHeight = 0;
   };

   // Gives null when the font cannot be made. Callers then still lay out and draw their boxes,
   // only without text.
   std::unique_ptr<PlatformFont> makeMenuFont()
   {
      std::unique_ptr<PlatformFont> font(PlatformFont::makeFont());
      if (font && !font->create("DejaVu Sans", 14, 0))
         font.reset();
      return font;
   }

   S32 textWidth(PlatformFont* font, const std::string& text)
   {
      S32 w = 0;
      // Skips the same control characters as drawText, so measured and drawn widths agree. The
      // unsigned type keeps bytes above 127 from turning negative.
      for (unsigned char c : text)
         if (c >= 32)
            w += font->getCharInfo(UTF16(c)).xIncrement;
      return w;
   }

   // Blends text in one grey level onto a surface with four bytes per pixel, which the callers
   // must ensure. The y given is the top of the text line; the font's baseline is added to it.
   void drawText(SDL_Surface* s, PlatformFont* font, const std::string& text, S32 x, S32 y, U32 grey)
   {
      const S32 baseline = y + S32(font->getFontBaseline());
      for (unsigned char c : text)
      {
         if (c < 32)
            continue;
         const CharInfo& ci = font->getCharInfo(UTF16(c));
         // A glyph without a bitmap, as a space may be, draws nothing but still moves x on below.
         for (S32 row = 0; ci.bitmapData && row < ci.height; row++)
         {
            const S32 py = baseline - ci.yOrigin + row;
            // Clipping is done pixel by pixel, so text may run over any edge without writing
            // outside the surface.
            if (py < 0 || py >= s->h)
               continue;
            for (S32 col = 0; col < ci.width; col++)
            {
               const S32 px = x + ci.xOrigin + col;
               if (px < 0 || px >= s->w)
                  continue;
               const U32 a = ci.bitmapData[row * ci.width + col];
               if (!a)
                  continue;
               // The pitch is in bytes and may exceed the row's pixels, so the row is found in
               // bytes before the pointer is treated as pixels.
               U32* p = reinterpret_cast<U32*>(static_cast<U8*>(s->pixels) + py * s->pitch) + px;
               U8 r, g, b;
               SDL_GetRGB(*p, s->format, &r, &g, &b);
               // Weights ink against background by the glyph's coverage. Black ink at coverage 128
               // on 240 gives (240 * 127 + 0) / 255 = 119.
               auto mix = [&](U8 bg) { return U8((bg * (255 - a) + grey * a) / 255); };
               *p = SDL_MapRGB(s->format, mix(r), mix(g), mix(b));
            }
         }
         x += ci.xIncrement;
      }
   }

   // Measures the items once and stacks their rows inside a 2 pixel margin. Without a font a text
   // row is 14 + 6 = 20 high, so item, separator, item start at 2, 22 and 29, and the popup is 51
   // high.
   PopupLayout layOut(NativeMenu* menu, PlatformFont* font)
   {
      PopupLayout l;
      l.textHeight = font ? S32(font->getFontHeight()) : 14;
      S32 titleW = 0, accelW = 0;
      for (auto& item : menu->items)
      {
         // A tab splits the text into title and accelerator. Without one, substr(0, npos) takes
         // the whole text as the title.
         const size_t tab = item.text.find('\t');
         const std::string title = item.text.substr(0, tab);
         const std::string accel = tab == std::string::npos ? "" : item.text.substr(tab + 1);
         if (font)
         {
            titleW = std::max(titleW, textWidth(font, title));
            accelW = std::max(accelW, textWidth(font, accel));
         }
      }
      // The accelerator column takes space only if some item has one. A 60 wide title and a 40
      // wide accelerator give 18 + 60 + 18 + 40 + 12 = 148.
      l.width = kCheckWidth + titleW + (accelW ? 3 * kItemPad + accelW : 0) + 2 * kItemPad;
      l.width = std::max(l.width, 80);
      S32 y = 2;
      for (auto& item : menu->items)
      {
         const S32 h = item.separator() ? kSeparatorHeight : l.textHeight + kItemPad;
         l.rows.push_back(SDL_Rect{2, y, l.width - 4, h});
         y += h;
      }
      l.height = y + 2;
      return l;
   }

   // Repaints the whole popup from the layout made when it opened. Rows and items are matched by
   // index, so the menu must keep its item count while it is shown.
   void drawPopup(SDL_Window* window, NativeMenu* menu, PlatformFont* font, const PopupLayout& l, S32 hot)
   {
      SDL_Surface* s = SDL_GetWindowSurface(window);
      // drawText writes to the pixels directly as U32 values, so a surface that needs locking or
      // has another pixel size is left undrawn.
      if (!s || SDL_MUSTLOCK(s) || s->format->BytesPerPixel != 4)
         return;
      SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 96, 96, 96));
      // One pixel in from each edge, which leaves the darker fill showing as the border.
      SDL_Rect inner{1, 1, s->w - 2, s->h - 2};
      SDL_FillRect(s, &inner, SDL_MapRGB(s->format, 240, 240, 240));
      for (size_t i = 0; i < menu->items.size(); i++)
      {
         const auto& item = menu->items[i];
         const SDL_Rect& r = l.rows[i];
         if (item.separator())
         {
            SDL_Rect line{r.x + 2, r.y + r.h / 2, r.w - 4, 1};
            SDL_FillRect(s, &line, SDL_MapRGB(s->format, 160, 160, 160));
            continue;
         }
         if (S32(i) == hot && item.enabled)
            SDL_FillRect(s, &r, SDL_MapRGB(s->format, 51, 102, 204));
         // Disabled is tested first: the mouse can put the highlight on a disabled row, which must
         // still look grey.
         const U32 ink = !item.enabled ? 150 : S32(i) == hot ? 255 : 0;
         if (item.checked)
         {
            SDL_Rect mark{r.x + 5, r.y + r.h / 2 - 3, 6, 6};
            SDL_FillRect(s, &mark, SDL_MapRGB(s->format, ink, ink, ink));
         }
         if (!font)
            continue;
         const size_t tab = item.text.find('\t');
         const std::string title = item.text.substr(0, tab);
         drawText(s, font, title, r.x + kCheckWidth, r.y + kItemPad / 2, ink);
         if (tab != std::string::npos)
         {
            const std::string accel = item.text.substr(tab + 1);
            // Right-aligned: in the 148 wide example the row is 144 wide from x 2, so a 40 wide
            // accelerator starts at 2 + 144 - 6 - 40 = 100.
            drawText(s, font, accel, r.x + r.w - kItemPad - textWidth(font, accel), r.y + kItemPad / 2, ink);
         }
         if (item.opensMenu)
         {
            SDL_Rect arrow{r.x + r.w - 8, r.y + r.h / 2 - 2, 4, 4};
            SDL_FillRect(s, &arrow, SDL_MapRGB(s->format, ink, ink, ink));
         }
      }
      SDL_UpdateWindowSurface(window);
   }

   // Returns -1 in the margin around the rows. Separators and disabled rows are still returned;
   // selectable() sorts those out.
   S32 rowAt(const PopupLayout& l, S32 x, S32 y)
   {
      for (size_t i = 0; i < l.rows.size(); i++)
      {
         const SDL_Rect& r = l.rows[i];
         if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h)
            return S32(i);
      }
      return -1;
   }

   bool selectable(NativeMenu* menu, S32 row)
   {
      // The range test comes first, so the -1 that stands for no highlight can be passed in.
      return row >= 0 && row < S32(menu->items.size()) && menu->items[row].enabled && !menu->items[row].separator();
   }

   // Declared ahead because chooseRow and runPopup call each other, one level of recursion per
   // open submenu.
   S32 runPopup(NativeMenu* menu, S32 x, S32 y, PlatformFont* font);

   /// The id chosen at a row: a plain item's own, or what its submenu gives.
   S32 chooseRow(NativeMenu* menu, S32 row, SDL_Window* window, const PopupLayout& l, PlatformFont* font)
   {
      auto& item = menu->items[row];
      if (!item.opensMenu)
         return item.id;
      NativeMenu* sub = item.subMenu();
      // A submenu that no longer exists counts as nothing chosen, and the loop that called keeps
      // its popup open.
      if (!sub)
         return 0;
      S32 wx, wy;
      SDL_GetWindowPosition(window, &wx, &wy);
      // Opens 4 pixels over the parent's right edge, level with the chosen row. The parent's loop
      // stands still until this returns, and the font is shared.
      return runPopup(sub, wx + l.width - 4, wy + l.rows[row].y, font);
   }

   /// The modal loop of one popup window: arrow keys and the mouse move the highlight,
   /// Return or a click chooses, Escape or a click outside closes it (0).
   S32 runPopup(NativeMenu* menu, S32 x, S32 y, PlatformFont* font)
   {
      // An empty menu would be an empty box, so it counts as closed without a choice.
      if (menu->items.empty())
         return 0;
      // The popup's surface may be drawn through SDL's own GL context.
      LinuxPlatform::GLContextKeeper keepContext;
      Video::presentFrame();   // the game window shows its last frame while the menu is open
      const PopupLayout l = layOut(menu, font);
      SDL_Window* window = SDL_CreateWindow("Menu", x, y, l.width, l.height,
                                            SDL_WINDOW_BORDERLESS | SDL_WINDOW_POPUP_MENU | SDL_WINDOW_ALWAYS_ON_TOP);
      if (!window)
         return 0;
      S32 hot = -1, chosen = 0;
      bool open = true;
      // Events for all windows arrive in one queue; this id tells the popup's own from the rest.
      const U32 id = SDL_GetWindowID(window);
      drawPopup(window, menu, font, l, hot);
      // Bounded: a popup nobody answers closes after ten minutes.
      for (U32 start = SDL_GetTicks(); open && SDL_GetTicks() - start < 600000;)
      {
         SDL_Event e;
         // The 100 ms limit brings the loop back to its deadline test even when no events come.
         if (!SDL_WaitEventTimeout(&e, 100))
            continue;
         switch (e.type)
         {
         case SDL_MOUSEMOTION:
            if (e.motion.windowID == id)
               hot = rowAt(l, e.motion.x, e.motion.y);
            break;
         case SDL_MOUSEBUTTONUP:
            if (e.button.windowID == id)
            {
               const S32 row = rowAt(l, e.button.x, e.button.y);
               // A release on a separator, a disabled row or the margin does nothing, and the
               // popup stays open.
               if (selectable(menu, row))
               {
                  chosen = chooseRow(menu, row, window, l, font);
                  // A plain item closes the popup even if its id is 0. A submenu left without a
                  // choice also gives 0, but then this menu stays open for another try.
                  open = chosen == 0 && menu->items[row].opensMenu;
               }
            }
            else
               open = false;
            break;
         case SDL_KEYDOWN:
            switch (e.key.keysym.sym)
            {
            case SDLK_ESCAPE: open = false; break;
            case SDLK_DOWN: case SDLK_UP:
            {
               // Up is a step of n - 1 modulo n, which avoids negative numbers: with four rows,
               // going up from row 1 gives (1 + 3) % 4 = 0, and from row 0 it wraps to 3.
               const S32 n = S32(menu->items.size()), step = e.key.keysym.sym == SDLK_DOWN ? 1 : n - 1;
               // At most n steps, so a menu with nothing selectable cannot loop forever.
               for (S32 i = 0; i < n; i++)
               {
                  hot = hot < 0 ? (step == 1 ? 0 : n - 1) : (hot + step) % n;
                  if (selectable(menu, hot))
                     break;
               }
               break;
            }
            case SDLK_RETURN: case SDLK_KP_ENTER:
               if (selectable(menu, hot))
               {
                  chosen = chooseRow(menu, hot, window, l, font);
                  open = chosen == 0 && menu->items[hot].opensMenu;
               }
               break;
            default: break;
            }
            break;
         case SDL_WINDOWEVENT:
            if (e.window.windowID != id)
               break;
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED)
               drawPopup(window, menu, font, l, hot);
            // Goes back to waiting without the redraw at the loop's end; an exposed window was
            // already redrawn above.
            continue;
         case SDL_QUIT:
            // With submenus open, the inner popup closes first, the parent then receives the
            // pushed event, and so on outwards.
            SDL_PushEvent(&e);   // the main loop sees it after the menu
            open = false;
            break;
         default:
            continue;
         }
         if (open)
            drawPopup(window, menu, font, l, hot);
      }
      // keepContext was declared earlier and is destroyed on return, so the GL context is put back
      // after the window is gone.
      SDL_DestroyWindow(window);
      return chosen;
   }
}

#ifdef ORVANE_TEST_SEAMS
void Platform::setPopupMenuAnswer(S32 id) { gPopupAnswer = id; }
#endif

S32 Platform::trackPopupMenu(NativeMenu* menu, S32 x, S32 y)
{
   if (!menu)
      return 0;
#ifdef ORVANE_TEST_SEAMS
   // An answer of 0 counts too, standing for a popup closed without a choice.
   if (gPopupAnswer >= 0)
      return gPopupAnswer;
#endif
   if (!getMainWindow())
      return 0;
   // Owned here, so one font serves the popup and all submenus opened from it.
   std::unique_ptr<PlatformFont> font = makeMenuFont();
   return runPopup(menu, x, y, font.get());
}

//-----------------------------------------------------------------------------
// The menu bar strip
//-----------------------------------------------------------------------------

namespace
{
   /// Lays the titles out along the strip and draws it when the bar changed or the window's
   /// width did.
   void updateStrip(S32 width)
   {
      // Makes the call cheap for each frame: nothing is done while the bar is clean and the width
      // unchanged.
      if (!gMenuBar || (!gStrip.dirty && gStrip.width == width))
         return;
      gStrip.dirty = false;
      gStrip.width = width;
      gStrip.spans.clear();
      std::unique_ptr<PlatformFont> font = makeMenuFont();
      S32 x = 0;
      for (size_t i = 0; i < gMenuBar->items.size(); i++)
      {
         const std::string& title = gMenuBar->items[i].text;
         // Without a font, 8 pixels per byte stand in, so clicks still find a title: "File" gets 4
         // * 8 + 16 = 48 and spans 0 to 48, and the next title starts at 48.
         const S32 w = (font ? textWidth(font.get(), title) : 8 * S32(title.size())) + 2 * kTitlePad;
         gStrip.spans.push_back({x, x + w, S32(i)});
         x += w;
      }
      gStrip.pixels.assign(size_t(width) * kMenuBarHeight, 0);
      // On a little-endian machine this format lies in memory as R, G, B, A bytes, which is what
      // the GL_RGBA byte upload expects.
      SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, kMenuBarHeight, 32, SDL_PIXELFORMAT_ABGR8888);
      if (!s)
         return;
      SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 240, 240, 240, 255));
      SDL_Rect line{0, kMenuBarHeight - 1, width, 1};
      SDL_FillRect(s, &line, SDL_MapRGBA(s->format, 160, 160, 160, 255));
      if (font)
         for (const auto& span : gStrip.spans)
         {
            const NativeMenu::Item& item = gMenuBar->items[size_t(span.pos)];
            // Centres the line in the strip: a font 16 high starts at (24 - 16) / 2 = 4.
            const S32 top = (kMenuBarHeight - S32(font->getFontHeight())) / 2;
            drawText(s, font.get(), item.text, span.left + kTitlePad, top, item.enabled ? 0 : 150);
         }
      // Bottom row first, as GL reads pixels.
      for (S32 y = 0; y < kMenuBarHeight; y++)
         std::memcpy(&gStrip.pixels[size_t(kMenuBarHeight - 1 - y) * width],
                     static_cast<U8*>(s->pixels) + size_t(y) * s->pitch, size_t(width) * 4);
      SDL_FreeSurface(s);
   }
}

void LinuxPlatform::drawMenuBarStrip()
{
   SDL_Window* window = Platform::getMainWindow();
   if (!gMenuBar || !window)
      return;
   S32 width, height;
   SDL_GL_GetDrawableSize(window, &width, &height);
   // A drawable no taller than the strip has no room for a client area, so nothing is drawn.
   if (width <= 0 || height <= kMenuBarHeight)
      return;
   updateStrip(width);
   // glDrawPixels reads width * 24 pixels, so a buffer of any other size must not reach it.
   if (gStrip.pixels.size() != size_t(width) * kMenuBarHeight)
      return;
   // The strip fills the drawable's top rows; every state touched is put back.
   glPushAttrib(GL_ALL_ATTRIB_BITS);
   // Pixel store settings are client state, which glPushAttrib does not save.
   glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
   // Left on, any of these could clip, tint or reject the strip's pixels, depending on what the
   // game drew last.
   for (GLenum cap : {GL_SCISSOR_TEST, GL_BLEND, GL_TEXTURE_2D, GL_DEPTH_TEST, GL_ALPHA_TEST, GL_STENCIL_TEST,
                      GL_LIGHTING, GL_FOG})
      glDisable(cap);
   // GL counts rows from the bottom, so the top strip of a 744 high drawable starts at y 720.
   glViewport(0, height - kMenuBarHeight, width, kMenuBarHeight);
   // The attribute stack saves the matrix mode but not the matrices, hence the separate pushes and
   // the matching pops below.
   glMatrixMode(GL_PROJECTION);
   glPushMatrix();
   glLoadIdentity();
   glMatrixMode(GL_MODELVIEW);
   glPushMatrix();
   glLoadIdentity();
   glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
   glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
   glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
   glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
   glPixelZoom(1, 1);
   glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
   // With both matrices at identity this is the viewport's lower left corner, where the bottom
   // row, stored first, has to go.
   glRasterPos2f(-1, -1);
   glDrawPixels(width, kMenuBarHeight, GL_RGBA, GL_UNSIGNED_BYTE, gStrip.pixels.data());
   glMatrixMode(GL_PROJECTION);
   glPopMatrix();
   glMatrixMode(GL_MODELVIEW);
   glPopMatrix();
   glPopClientAttrib();
   glPopAttrib();
}

// Returns true when the strip takes the button event, so that the caller can keep it from the
// client area.
bool LinuxPlatform::handleMenuBarButton(S32 x, S32 y, bool down, bool left)
{
   if (!gMenuBar)
      return false;
   if (down)
   {
      // A press on the strip is the bar's; the release that follows opens the menu.
      gStrip.pressed = y < kMenuBarHeight;
      return gStrip.pressed;
   }
   // A release whose press was not on the strip belongs to the client, even if the pointer is over
   // a title now.
   if (!gStrip.pressed)
      return false;
   gStrip.pressed = false;
   // Another button, or a release after dragging off the strip, opens nothing but is still used
   // up, as its press was.
   if (!left || y >= kMenuBarHeight)
      return true;
   SDL_Window* window = Platform::getMainWindow();
   if (!window)
      return true;
   S32 width, height;
   SDL_GL_GetDrawableSize(window, &width, &height);
   // Brings the spans up to date in case the bar changed after the last frame was drawn.
   updateStrip(width);
   for (const auto& span : gStrip.spans)
   {
      if (x < span.left || x >= span.right)
         continue;
      NativeMenu::Item* item = gMenuBar->at(span.pos);
      NativeMenu* menu = item && item->enabled ? item->subMenu() : nullptr;
      // A disabled title, or one without a menu, swallows the click.
      if (!menu)
         break;
      S32 wx, wy;
      SDL_GetWindowPosition(window, &wx, &wy);
      const bool released = Platform::isCursorReleased();
      // The popup needs a free cursor; the earlier state comes back before any command runs.
      Platform::setCursorReleased(true);
      const S32 id = Platform::trackPopupMenu(menu, wx + span.left, wy + kMenuBarHeight);
      Platform::setCursorReleased(released);
      if (id != 0)
         Platform::handleMenuCommand(id);
      // The loop must end here: a handler that removes the bar clears the very spans being walked.
      break;
   }
   return true;
}
