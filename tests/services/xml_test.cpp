// The XML document's written form, checked byte for byte and by xmllint.
#include <gtest/gtest.h>

#include "console/console.h"
#include "persistence/SimXMLDocument.h"

#include <cstdio>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves it to the program to declare this variable. It is handed to posix_spawnp so that
// xmllint runs with the same environment as the test.
extern char **environ;

namespace
{

// Ties a registered document to a scope: the destructor calls deleteObject, so the document is
// released even when a failed ASSERT returns early from the test.
struct Doc
{
   SimXMLDocument *doc = new SimXMLDocument;
   Doc() { doc->registerObject(); }
   ~Doc() { doc->deleteObject(); }
   SimXMLDocument *operator->() { return doc; }
};

/// xmllint's verdict on the text: true when it is well-formed.
bool wellFormed(const std::string &text)
{
   // mkstemp writes the real name over the X's, so this must be a writable array. Afterwards it
   // holds the path given to xmllint and to unlink.
   char path[] = "/tmp/orvane-xml-XXXXXX";
   int fd = mkstemp(path);
   if (fd < 0)
      return false;
   // A short write counts as a failure, since xmllint would otherwise judge a truncated document.
   bool written = write(fd, text.data(), text.size()) == (ssize_t)text.size();
   close(fd);
   pid_t pid;
   char *args[] = {(char *)"xmllint", (char *)"--noout", path, nullptr};
   // If the write or the spawn fails, this stays -1, which WIFEXITED does not take for a normal
   // exit, so the result is false. A machine without xmllint therefore fails the check rather than
   // skipping it.
   int status = -1;
   if (written && posix_spawnp(&pid, "xmllint", nullptr, nullptr, args, environ) == 0)
      waitpid(pid, &status, 0);
   // Only after waitpid, because the child opens the file by name.
   unlink(path);
   return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(XmlDocument, WrittenFormIsExactAndWellFormed)
{
   Doc d;
   d->addHeader();
   d->pushNewElement("Root");
   d->setAttribute("a", "1");
   d->addText("hi");
   EXPECT_EQ(d->toText(), "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\" ?>\r\n"
                          "<Root a=\"1\">hi</Root>\r\n");

   d->reset();
   d->addComment("top");
   d->pushNewElement("List");
   d->pushNewElement("Item");
   // A value containing double quotes is written between single quotes, and its inner quotes are
   // still escaped. The plain value "1" above gets double quotes.
   d->setAttribute("say", "a \"quoted\" <word> & more");
   d->popElement();
   d->pushNewElement("Raw");
   // A "]]>" inside the data would end the CDATA section early, so the writer splits it: the first
   // section ends after "]]" and a second one starts with ">".
   d->addData("x ]]> <y> & z");
   d->popElement();
   d->pushNewElement("Text");
   d->addText("1 < 2 & \"ok\"");
   const std::string text = d->toText();
   EXPECT_EQ(text, "<!--top-->\r\n"
                   "<List>\r\n"
                   "   <Item say='a &quot;quoted&quot; &lt;word&gt; &amp; more' />\r\n"
                   "   <Raw><![CDATA[x ]]]]><![CDATA[> <y> & z]]></Raw>\r\n"
                   "   <Text>1 &lt; 2 &amp; &quot;ok&quot;</Text>\r\n"
                   "</List>\r\n");
   EXPECT_TRUE(wellFormed(text));

   // Read back: the same attributes, text and CDATA.
   Doc back;
   back->parse(text.c_str());
   EXPECT_EQ(back->getErrorDesc(), "");
   EXPECT_EQ(back->readComment(0), std::string("top"));
   ASSERT_TRUE(back->pushFirstChildElement("List"));
   ASSERT_TRUE(back->pushFirstChildElement("Item"));
   EXPECT_STREQ(back->attribute("say"), "a \"quoted\" <word> & more");
   // Moving to a sibling replaces the top of the stack, so no popElement is needed between Item,
   // Raw and Text.
   ASSERT_TRUE(back->nextSiblingElement("Raw"));
   // The split data comes back as two CDATA nodes, and getData gives just the first, "x ]]". The
   // rest, "> <y> & z", is in the second.
   EXPECT_STREQ(back->getData(), "x ]]");
   ASSERT_TRUE(back->nextSiblingElement("Text"));
   EXPECT_STREQ(back->getText(), "1 < 2 & \"ok\"");
}

TEST(XmlDocument, EmptyStackAndMissingElementsDoNothing)
{
   Doc d;
   d->parse("<a><b x=\"1\"/></a>");
   // Parsing leaves the stack empty although the document has elements. Until something is pushed,
   // the calls below have no element to act on: reads give "" or false, and the writes must leave
   // the text checked at the end unchanged.
   EXPECT_FALSE(d->nextSiblingElement("b"));
   EXPECT_STREQ(d->elementValue(), "");
   d->setAttribute("k", "v");
   d->addText("t");
   d->addData("t");
   d->removeText();
   d->setObjectAttributes("RootGroup");
   EXPECT_STREQ(d->attribute("x"), "");
   EXPECT_FALSE(d->attributeExists("x"));
   EXPECT_STREQ(d->firstAttribute(), "");
   EXPECT_STREQ(d->nextAttribute(), "");
   EXPECT_STREQ(d->getText(), "");
   EXPECT_STREQ(d->getData(), "");
   d->popElement();
   EXPECT_EQ(d->toText(), "<a>\r\n   <b x=\"1\" />\r\n</a>\r\n");

   // A failed step leaves a null top that only popElement removes.
   ASSERT_TRUE(d->pushFirstChildElement("a"));
   ASSERT_TRUE(d->pushChildElement(0));
   // The only "b" has no sibling, so its place on the stack becomes null while the size stays 2.
   // Further pushes, even of a new element, then fail without growing the stack, and one
   // popElement brings "a" back to the top.
   EXPECT_FALSE(d->nextSiblingElement("b"));
   EXPECT_EQ(d->getStackSize(), 2u);
   EXPECT_FALSE(d->pushFirstChildElement("b"));
   EXPECT_FALSE(d->pushChildElement(0));
   d->pushNewElement("c");
   EXPECT_EQ(d->getStackSize(), 2u);
   d->popElement();
   EXPECT_STREQ(d->elementValue(), "a");
   // "a" has a single child, so index 0 is the only valid one.
   EXPECT_FALSE(d->pushChildElement(1));
   EXPECT_FALSE(d->pushChildElement(-1));

   d->parse("<broken>");
   EXPECT_NE(d->getErrorDesc(), "");
   d->clearError();
   EXPECT_EQ(d->getErrorDesc(), "");
}

TEST(XmlDocument, AddNewElementReplacesTheTopOrStartsATopLevelElement)
{
   Doc d;
   d->pushNewElement("first");
   // Only "first" is on the stack, with nothing below it to serve as parent, so "second" becomes a
   // top-level element beside it and is pushed, giving size 2.
   d->addNewElement("second");
   EXPECT_EQ(d->getStackSize(), 2u);
   d->addNewElement("third");
   EXPECT_EQ(d->getStackSize(), 2u);
   EXPECT_STREQ(d->elementValue(), "third");
   // The third one joins the element below the top, the first.
   EXPECT_EQ(d->toText(), "<first>\r\n   <third />\r\n</first>\r\n<second />\r\n");
}

// Documents nested too deeply for the recursive parser are refused before it sees them;
// the deepest accepted one still parses (even under the sanitizers), and markup that only
// looks like elements (comments, CDATA, quoted '>' and '/') does not count.
TEST(XmlDocument, DeepDocumentsAreRefused)
{
   // Builds depth nested elements with inner at the deepest point. The quoted "/>" in each start
   // tag would fool a scanner that ignores quotes into seeing a self-closing element.
   auto nested = [](int depth, const std::string &inner = "") {
      std::string text;
      for (int i = 0; i < depth; i++)
         text += "<e a='x/>y'>";
      text += inner;
      for (int i = 0; i < depth; i++)
         text += "</e>";
      return text;
   };
   // The middle rows pin the limit at 1000 levels: 1000 plus the leaf is 1001 and refused, while
   // 999 plus the leaf is 1000 and loads. Counting the four tags inside the comment and CDATA
   // would push the second of them over the limit as well.
   struct Case
   {
      int depth;
      std::string inner;
      bool loads;
   } cases[] = {
      {100, "", true},
      {1000, "<!-- <a><b> --><![CDATA[<c><d>]]><leaf/>", false},   // 1001 with the leaf
      {999, "<!-- <a><b> --><![CDATA[<c><d>]]><leaf/>", true},
      {40000, "", false},
   };
   for (const Case &c : cases)
   {
      Doc doc;
      doc->parse(nested(c.depth, c.inner).c_str());
      // A refused document has no root element to push, so this result tells whether it loaded.
      EXPECT_EQ(doc->pushFirstChildElement("e"), c.loads) << c.depth;
   }
}

} // namespace
