/*
 * Checks the conversion between address text and NetAddressRecord in both directions, and the
 * comparison of two records. A table drives text through parseAddress and formatAddress and
 * compares the printed form, with refused texts marked by a fixed word. Further cases parse
 * printed forms again and change single fields of a record to see which ones sameAddress looks at.
 * Name look-up is a global switch, so the case that turns it off must turn it on again.
 */
#include <gtest/gtest.h>

#include "game/net/net.h"

#include <string>

namespace
{
   std::string roundTrip(const char* text)
   {
      NetAddressRecord a;
      if (!Net::parseAddress(text, &a))
         return "fails";
      char out[Net::MaxAddressText];
      Net::formatAddress(&a, out);
      return out;
   }
}

TEST(NetAddress, TextsParseAndPrint)
{
   // With look-ups off, "game.invalid" fails at once, without a resolver being asked.
   Net::gLookUpNames = false;
   const struct { const char* text; const char* printed; } cases[] = {
      {"IP:10.1.2.3", "IP:10.1.2.3:28000"},
      {"ip:10.1.2.3:29000", "IP:10.1.2.3:29000"},
      {"10.1.2.3:0", "IP:10.1.2.3:0"},
      {"broadcast:28001", "IP:Broadcast:28001"},
      {"IP:BROADCAST", "IP:Broadcast:28000"},
      {"255.255.255.255:5", "IP:Broadcast:5"},
      {"IPX:broadcast", "IPX:00000000:FFFFFFFFFFFF:28000"},
      {"ipx:broadcast:7", "IPX:00000000:FFFFFFFFFFFF:7"},
      {"ipx:0a0B0c0D:010203040506", "IPX:0A0B0C0D:010203040506:28000"},
      {"IPX:0A0B0C0D:010203040506:9", "IPX:0A0B0C0D:010203040506:9"},
      // Refused: bad ports, bad octets, bad IPX digits, names that never resolve.
      {"10.1.2.3:65536", "fails"},
      {"10.1.2.3:", "fails"},
      {"10.1.2.3:80x", "fails"},
      {"10.1.2.256", "fails"},
      {"10.1.2", "fails"},
      {"", "fails"},
      {"ipx:0A0B0C:010203040506", "fails"},
      {"ipx:0A0B0C0D:0102030405", "fails"},
      {"ipx:broadcast:", "fails"},
      {"game.invalid:28000", "fails"},
   };
   for (const auto& c : cases)
      EXPECT_EQ(roundTrip(c.text), c.printed) << c.text;

   // Texts over 255 characters fail; 255 are looked at.
   std::string longText(300, '1');
   EXPECT_EQ(roundTrip(longText.c_str()), "fails");
   Net::gLookUpNames = true;
}

TEST(NetAddress, PrintedFormsParseBackToTheSameRecord)
{
   const char* texts[] = {"IP:127.0.0.1:1", "IP:Broadcast:28000", "IPX:00000000:FFFFFFFFFFFF:28000",
                          "IPX:FFFFFFFF:000000000001:65535"};
   for (const char* text : texts)
   {
      NetAddressRecord a, b;
      ASSERT_TRUE(Net::parseAddress(text, &a)) << text;
      char out[Net::MaxAddressText];
      Net::formatAddress(&a, out);
      // The second parse starts from the printed text, so a field that formatAddress dropped would
      // show up as a difference between a and b.
      ASSERT_TRUE(Net::parseAddress(out, &b)) << out;
      EXPECT_TRUE(Net::sameAddress(&a, &b)) << text;
   }
}

TEST(NetAddress, SameAddressLooksAtNodeBytesOnlyForIpx)
{
   NetAddressRecord a, b;
   ASSERT_TRUE(Net::parseAddress("127.0.0.1:5", &a));
   b = a;
   // An IP record ignores this byte, while the port below still counts.
   b.nodeNum[3] = 9;
   EXPECT_TRUE(Net::sameAddress(&a, &b));
   b.port = 6;
   EXPECT_FALSE(Net::sameAddress(&a, &b));

   ASSERT_TRUE(Net::parseAddress("ipx:broadcast", &a));
   b = a;
   EXPECT_TRUE(Net::sameAddress(&a, &b));
   // The broadcast node is six FF bytes, so clearing the last one makes a different IPX address.
   b.nodeNum[5] = 0;
   EXPECT_FALSE(Net::sameAddress(&a, &b));
}

TEST(NetAddress, LocalhostIsThisHostWithoutAskingAResolver)
{
   NetAddressRecord a;
   ASSERT_TRUE(Net::parseAddress("LocalHost:80", &a));
   EXPECT_EQ(a.netNum[0], 127);
   EXPECT_EQ(a.port, 80);
}
