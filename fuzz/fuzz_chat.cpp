// Arbitrary bytes as chat: the text before the first zero byte holds the link schemes (one a
// line, at most 16), each later zero-separated text is a message line. Every line is marked
// for links and wrapped at several widths with a stand-in font; the rows, elements and
// links must stay inside the text, cover it in order, and every line must end.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzzCommon.h"
#include "gui/controls/guiMessageVectorCtrl.h"

namespace
{
   /// Advances of 1-12 pixels by character; some characters reach past their advance.
   class StandInMetrics : public ChatLayout::Metrics
   {
   public:
      U32 advance(UTF16 c) override { return c == '\t' ? 15 : 1 + c % 12; }
      U32 overhang(UTF16 c) override { return c % 5 == 0 ? 3 : 0; }
   };

   void check(bool ok)
   {
      if (!ok)
         std::abort();
   }
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   FuzzCommon::startQuietEngine();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   const std::vector<std::string> parts = FuzzCommon::splitAtZeros(data, size, 64);
   if (parts.empty())
      return 0;
   std::vector<std::string> schemes;
   size_t from = 0;
   while (schemes.size() < ChatLayout::MaxMatches && from <= parts[0].size())
   {
      size_t nl = parts[0].find('\n', from);
      if (nl == std::string::npos)
         nl = parts[0].size();
      schemes.push_back(parts[0].substr(from, nl - from));
      from = nl + 1;
   }
   const char* matches[ChatLayout::MaxMatches] = {};
   for (size_t i = 0; i < schemes.size(); i++)
      matches[i] = schemes[i].c_str();

   StandInMetrics metrics;
   std::vector<ChatLayout::Marker> links;
   std::vector<ChatLayout::Row> rows;
   std::vector<std::vector<ChatLayout::Element>> elements;
   for (size_t p = 1; p < parts.size(); p++)
   {
      const char* text = parts[p].c_str();
      const S32 length = S32(parts[p].size());
      ChatLayout::findLinks(text, matches, links);
      S32 last = -1;
      for (const ChatLayout::Marker& m : links)
      {
         check(m.start > last && m.start <= m.end && m.end < length);
         check(m.match >= 0 && m.match < S32(ChatLayout::MaxMatches) && matches[m.match] && matches[m.match][0]);
         last = m.end;
      }
      for (S32 width : { 0, 1, 37, 400 })
      {
         ChatLayout::wrap(text, width, 10, metrics, rows);
         check(!rows.empty() && rows.size() <= size_t(length) + 1);
         S32 next = 0;
         for (const ChatLayout::Row& r : rows)
         {
            // Rows follow each other, skipping only the new line between two pieces.
            check(r.start == next || (r.start == next + 1 && text[next] == '\n'));
            check(r.end >= r.start - 1 && r.end < length);
            next = r.end + 1;
         }
         check(next == length);
         ChatLayout::buildElements(rows, links, elements);
         check(elements.size() == rows.size());
         for (size_t r = 0; r < rows.size(); r++)
         {
            S32 at = rows[r].start;
            for (const ChatLayout::Element& e : elements[r])
            {
               if (e.end < e.start)
                  continue;
               check(e.start == at && e.end <= rows[r].end);
               check(e.link < 0 || (e.link < S32(links.size()) && e.start >= links[e.link].start &&
                                    e.end <= links[e.link].end));
               at = e.end + 1;
            }
            check(rows[r].end < rows[r].start || at == rows[r].end + 1);
         }
      }
   }
   return 0;
}
