// The XML document object: TinyXML's tree read and built through a stack of elements,
// written in the engine's own form.
#include "persistence/SimXMLDocument.h"
#include "console/compiler.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/pathExpand.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "core/stringTable.h"
#include "platform/platformFile.h"
#include "platform/platformString.h"
#include "util/textStream.h"

#include <tinyxml.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Lets script read, build and save an XML tree by moving a stack of elements through it. The last
// stack entry is the current element, and an empty stack stands for the document itself; a
// separate attribute cursor serves the calls that list attributes. Loading and parsing first reset
// all of this, then check the nesting depth before the text reaches TinyXML. Saving walks the tree
// with the writer functions here instead of TinyXML's own printer. The stack and the cursor point
// into the tree without owning it, so they must be cleared whenever the tree is. The script
// methods at the end hand out copies of its strings.
IMPLEMENT_CONOBJECT(SimXMLDocument);

SimXMLDocument::SimXMLDocument() : m_qDocument(nullptr), m_CurrentAttribute(nullptr) {}

SimXMLDocument::~SimXMLDocument()
{
   // The pointer is already null when onRemove() has run, and deleting null does nothing.
   delete m_qDocument;
   m_qDocument = nullptr;
}

bool SimXMLDocument::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Gives a registered object an empty document at once, so that elements can be pushed before
   // anything was loaded.
   ensureDocument();
   return true;
}

void SimXMLDocument::onRemove()
{
   Parent::onRemove();
   // The stack and the cursor point at nodes the document owns, so they are dropped before the
   // document is deleted.
   mPaths.clear();
   m_CurrentAttribute = nullptr;
   if (m_qDocument)
   {
      m_qDocument->Clear();
      delete m_qDocument;
      m_qDocument = nullptr;
   }
}

void SimXMLDocument::ensureDocument()
{
   if (!m_qDocument)
      m_qDocument = new TiXmlDocument();
}

// The node under which new children go and in which children are looked up. The result is null
// when there is no document, or when the last entry was set to null by a failed
// nextSiblingElement(); callers test for that.
TiXmlNode *SimXMLDocument::parent() const
{
   if (mPaths.empty())
      return m_qDocument;
   return mPaths.last();
}

void SimXMLDocument::reset()
{
   ensureDocument();
   m_qDocument->Clear();
   // Clear() removes the nodes but not the error state, so an error from an earlier parse would
   // otherwise still be reported after a good one.
   m_qDocument->ClearError();
   mPaths.clear();
   m_CurrentAttribute = nullptr;
}

/// How deeply elements of a document may nest. The parser descends one call per element,
/// so deeper documents are refused before it sees them (it survives far more, even under
/// the sanitizers, so this leaves a wide margin).
static const U32 MaxElementDepth = 1000;

/// True when no element of the text nests deeper than MaxElementDepth. Comments, CDATA,
/// declarations and quoted attribute values are skipped; the count errs on the deep side.
static bool depthWithinLimit(const char *text)
{
   // The number of elements open at the current place in the text.
   U32 depth = 0;
   const char *p = text;
   while ((p = std::strchr(p, '<')) != nullptr)
   {
      p++;
      const char *skipTo = nullptr;
      if (!std::strncmp(p, "!--", 3))
         skipTo = "-->";
      else if (!std::strncmp(p, "![CDATA[", 8))
         skipTo = "]]>";
      else if (*p == '?')
         skipTo = "?>";
      if (skipTo)
      {
         const char *end = std::strstr(p, skipTo);
         // A section that never ends swallows the rest of the text, so no further element is
         // counted.
         if (!end)
            return true;
         // Continues behind the end mark; any < inside the section is thus never taken for a tag.
         p = end + std::strlen(skipTo);
         continue;
      }
      const bool closing = *p == '/';
      const bool declaration = *p == '!';
      // quote holds the quotation mark that is open, so a > inside a value does not end the tag.
      // last is the final non-blank character outside quotes, which tells a self-closing tag from
      // an opening one; a slash at the end of a quoted value does not count.
      char quote = 0, last = 0;
      for (; *p && (quote || *p != '>'); p++)
      {
         if (quote)
            quote = *p == quote ? 0 : quote;
         else if (*p == '"' || *p == '\'')
            quote = *p;
         else if (!std::isspace((unsigned char)*p))
            last = *p;
      }
      if (closing)
         depth = depth ? depth - 1 : 0;
      else if (!declaration)
      {
         // A self-closing element is checked against the limit as well but leaves the depth as it
         // was. With 1000 elements open, one more of either kind is refused.
         if (depth + 1 > MaxElementDepth)
            return false;
         if (last != '/')
            depth++;
      }
      if (!*p)
         break;
   }
   return true;
}

/// Parses the text into the document unless it nests too deeply (a console error then,
/// and the document stays empty).
static bool parseChecked(TiXmlDocument *doc, const char *text)
{
   if (!depthWithinLimit(text))
   {
      // The refusal is reported on the console only. It sets no error in the document, so
      // getErrorDesc() stays empty after it.
      Con::printError("SimXMLDocument - refused: elements nested deeper than %u.", MaxElementDepth);
      return false;
   }
   // The parser may step a few bytes past the end of the text (a multi-byte character or an
   // entity cut short by the end): it gets the text followed by a run of NUL bytes.
   std::string padded(text);
   padded.append(8, '\0');
   // c_str() makes the text end at its first NUL, so the padding is never parsed as content.
   doc->Parse(padded.c_str());
   return !doc->Error();
}

/// The script name expanded and placed in the preferences folder ("" when refused).
static std::string mapName(const char *fileName, std::string &expandedOut)
{
   char expanded[1024];
   if (!Con::expandScriptPath(expanded, sizeof(expanded), fileName ? fileName : ""))
   {
      // Unchanged (or refused): the name as given.
      std::strncpy(expanded, fileName ? fileName : "", sizeof(expanded) - 1);
      // strncpy adds no terminator when the name fills the space; names of 1024 characters or more
      // are cut to 1023.
      expanded[sizeof(expanded) - 1] = 0;
   }
   // Also hands back the name without the preferences folder, which loadFile() falls back on.
   expandedOut = expanded;
   const char *mapped = expanded[0] ? getPrefsPath(expanded) : nullptr;
   return mapped ? mapped : "";
}

bool SimXMLDocument::loadFile(const char *fileName)
{
   // Runs before the file is looked for, so a failed load leaves an empty document and not the
   // former one.
   reset();
   std::string expanded;
   std::string mapped = mapName(fileName, expanded);
   // The copy in the preferences folder wins when the resource manager knows it; otherwise the
   // expanded name is opened directly.
   std::string path = (!mapped.empty() && gResourceManager && gResourceManager->find(mapped.c_str())) ? mapped : expanded;
   FileStream stream;
   if (path.empty() || !stream.open(path.c_str(), FileStream::Read))
      return false;
   std::vector<char> text;
   bool ok = readStreamToEnd(&stream, text, "SimXMLDocument::loadFile", fileName);
   stream.close();
   if (!ok)
      return false;
   if (!parseChecked(m_qDocument, text.data()))
      return false;
   return !m_qDocument->Error();
}

bool SimXMLDocument::saveFile(const char *fileName)
{
   std::string expanded;
   std::string mapped = mapName(fileName, expanded);
   // Unlike loading, saving has no fallback to the plain expanded name: without a mapped path
   // nothing is written.
   if (mapped.empty() || !gResourceManager)
      return false;
   FileStream stream;
   if (!gResourceManager->openForWriting(&stream, mapped.c_str()))
   {
      Con::printError("Unable to open file '%s for writing.", mapped.c_str());
      return false;
   }
   write(stream);
   stream.close();
   return true;
}

S32 SimXMLDocument::parse(const char *text)
{
   reset();
   parseChecked(m_qDocument, text ? text : "");
   // The result is 1 whatever happened to the text. A syntax error has to be read through
   // getErrorDesc().
   return 1;
}

std::string SimXMLDocument::getErrorDesc() const
{
   if (!m_qDocument)
      return "No document";
   if (!m_qDocument->Error())
      return "";
   std::string d = m_qDocument->ErrorDesc() ? m_qDocument->ErrorDesc() : "";
   // Long messages are cut to 255 characters.
   if (d.size() > 255)
      d.resize(255);
   return d;
}

void SimXMLDocument::clearError()
{
   if (m_qDocument)
      m_qDocument->ClearError();
}

// Looks only at direct children of the current element, or of the document when the stack is
// empty. When none matches, the stack stays as it was, but the attribute cursor is cleared.
bool SimXMLDocument::pushFirstChildElement(const char *name)
{
   m_CurrentAttribute = nullptr;
   TiXmlNode *p = parent();
   if (!p || !name)
      return false;
   TiXmlElement *e = p->FirstChildElement(name);
   if (!e)
      return false;
   mPaths.push_back(e);
   return true;
}

bool SimXMLDocument::pushChildElement(S32 index)
{
   TiXmlNode *p = parent();
   if (!p || index < 0)
      return false;
   // Counts elements only, from 0: comments and text between them are passed over. An index past
   // the last element runs e to null and leaves the stack alone.
   TiXmlElement *e = p->FirstChildElement();
   for (S32 i = 0; e && i < index; i++)
      e = e->NextSiblingElement();
   if (!e)
      return false;
   mPaths.push_back(e);
   return true;
}

bool SimXMLDocument::nextSiblingElement(const char *name)
{
   m_CurrentAttribute = nullptr;
   if (mPaths.empty())
      return false;
   // A reference into the stack, so the assignments below replace the last entry itself and the
   // stack keeps its height.
   TiXmlElement *&t = mPaths.last();
   if (!t || !name)
   {
      t = nullptr;
      return false;
   }
   // At the last sibling the entry becomes null but stays on the stack. A loop over siblings
   // therefore still needs one popElement() afterwards to get back to the parent.
   t = t->NextSiblingElement(name);
   return t != nullptr;
}

const char *SimXMLDocument::elementValue()
{
   TiXmlElement *t = top();
   // For an element, TinyXML's Value() is the tag name, not the text inside; getText() gives that.
   return t ? t->Value() : "";
}

void SimXMLDocument::popElement()
{
   if (!mPaths.empty())
      mPaths.pop_back();
}

const char *SimXMLDocument::attribute(const char *name)
{
   TiXmlElement *t = top();
   const char *v = t && name ? t->Attribute(name) : nullptr;
   // A missing attribute and an empty one both come back as an empty string; attributeExists()
   // tells them apart.
   return v ? v : "";
}

// Both number forms go through attribute(), so a missing attribute is converted as empty text.
F32 SimXMLDocument::attributeF32(const char *name) { return Con::textToF32(attribute(name)); }
S32 SimXMLDocument::attributeS32(const char *name) { return Con::textToS32(attribute(name)); }

bool SimXMLDocument::attributeExists(const char *name)
{
   TiXmlElement *t = top();
   return t && name && t->Attribute(name) != nullptr;
}

const char *SimXMLDocument::firstAttribute()
{
   TiXmlElement *t = top();
   // Places the cursor that nextAttribute() and prevAttribute() move. An element without
   // attributes leaves it null.
   m_CurrentAttribute = t ? t->FirstAttribute() : nullptr;
   return m_CurrentAttribute ? m_CurrentAttribute->Name() : "";
}

const char *SimXMLDocument::lastAttribute()
{
   TiXmlElement *t = top();
   m_CurrentAttribute = t ? t->LastAttribute() : nullptr;
   return m_CurrentAttribute ? m_CurrentAttribute->Name() : "";
}

const char *SimXMLDocument::nextAttribute()
{
   if (!m_CurrentAttribute)
      return "";
   // Stepping past the end makes the cursor null, and from then on both directions return an empty
   // string until firstAttribute() or lastAttribute() sets it again.
   m_CurrentAttribute = m_CurrentAttribute->Next();
   return m_CurrentAttribute ? m_CurrentAttribute->Name() : "";
}

const char *SimXMLDocument::prevAttribute()
{
   if (!m_CurrentAttribute)
      return "";
   m_CurrentAttribute = m_CurrentAttribute->Previous();
   return m_CurrentAttribute ? m_CurrentAttribute->Name() : "";
}

void SimXMLDocument::setAttribute(const char *name, const char *value)
{
   TiXmlElement *t = top();
   if (!t || !name || !*name)
      return;
   // Replaces the value when the element already has an attribute of this name.
   t->SetAttribute(name, value ? value : "");
}

void SimXMLDocument::setObjectAttributes(const char *objectName)
{
   if (!objectName || !*objectName || mPaths.empty())
      return;
   SimObject *obj = Sim::resolveObject(objectName);
   TiXmlElement *t = top();
   if (!obj || !t)
      return;
   // The object's name becomes an attribute of the current element; its fields follow as child
   // elements, one for each field that passes the tests below.
   t->SetAttribute("Name", obj->getName() ? obj->getName() : "");
   AbstractClassRep *rep = obj->getClassRep();
   if (!rep)
      return;
   for (const AbstractClassRep::Field &f : rep->mFieldList)
   {
      // Skips entries with a negative type and array fields, as one Property element holds a
      // single value.
      if (f.type < 0 || f.elementCount != 1)
         continue;
      const char *text = Con::getTypedValue(f.type, (char *)obj + f.offset, 0, f.table, f.flag);
      if (!text)
         continue;
      // Taken over into a string of its own because a type's getter may return a console buffer,
      // as those in mathTypes.cpp do, and more calls follow before the text is used.
      std::string copy = text;
      if (!obj->mayWriteField(f.pFieldname, copy.c_str()))
         continue;
      // Leaves room for four output characters per input character and the terminator: a text of
      // 10 characters gets 41 bytes.
      std::string escaped(copy.size() * 4 + 1, '\0');
      expandEscape(escaped.data(), copy.c_str());
      // Cuts the string back to what expandEscape() wrote, dropping the unused NUL bytes.
      escaped.resize(std::strlen(escaped.c_str()));
      // Asked a second time because the escaped text is what gets stored, and it can differ from
      // the raw value checked above.
      if (!obj->mayWriteField(f.pFieldname, escaped.c_str()))
         continue;
      ConsoleBaseType *type = ConsoleBaseType::typeForId(f.type);
      TiXmlElement prop("Property");
      prop.SetAttribute("name", f.pFieldname);
      prop.SetAttribute("type", type ? type->getTypeName() : "TypeString");
      prop.SetAttribute("data", escaped.c_str());
      // InsertEndChild() adds a clone, which is why a local element can be passed here;
      // LinkEndChild(), used elsewhere, takes over the node it is given.
      t->InsertEndChild(prop);
   }
}

void SimXMLDocument::pushNewElement(const char *name)
{
   TiXmlNode *p = parent();
   if (!p || !name)
      return;
   TiXmlElement *e = new TiXmlElement(name);
   // The tree owns the element from here on, so it is not deleted in this method. With an empty
   // stack it becomes a top-level element of the document.
   if (!p->LinkEndChild(e))
      return;
   mPaths.push_back(e);
}

void SimXMLDocument::addNewElement(const char *name)
{
   if (!name)
      return;
   ensureDocument();
   if (mPaths.size() >= 2)
   {
      // The entry below the last one is the parent of the current element, so a child linked there
      // becomes its sibling, placed after all existing children.
      TiXmlElement *below = mPaths[mPaths.size() - 2];
      if (!below)
         return;
      TiXmlElement *e = new TiXmlElement(name);
      if (!below->LinkEndChild(e))
         return;
      // The new element takes the place of the current one, and the stack keeps its height.
      mPaths.last() = e;
   }
   else
   {
      // With fewer than two entries the element goes to the top level of the document and is
      // pushed, so the stack grows by one.
      TiXmlElement *e = new TiXmlElement(name);
      if (!m_qDocument->LinkEndChild(e))
         return;
      mPaths.push_back(e);
   }
}

void SimXMLDocument::addHeader()
{
   ensureDocument();
   // Appended at the end like any other node, so it has to be called before elements are added if
   // the declaration is to come first in the file.
   m_qDocument->LinkEndChild(new TiXmlDeclaration("1.0", "utf-8", "yes"));
}

void SimXMLDocument::addComment(const char *comment)
{
   ensureDocument();
   TiXmlComment *c = new TiXmlComment();
   c->SetValue(comment ? comment : "");
   // Goes to the end of the document whatever element is current; the stack plays no part here.
   m_qDocument->LinkEndChild(c);
}

const char *SimXMLDocument::readComment(S32 index)
{
   TiXmlNode *p = parent();
   if (!p || index < 0)
      return "";
   TiXmlNode *n = p->FirstChild();
   // The index counts child nodes of every kind, not just comments. With a comment, an element and
   // another comment as children, index 2 gives the second comment and index 1 an empty string.
   for (S32 i = 0; n && i < index; i++)
      n = n->NextSibling();
   if (!n || n->Type() != TiXmlNode::TINYXML_COMMENT)
      return "";
   return n->Value();
}

void SimXMLDocument::addText(const char *text)
{
   TiXmlElement *t = top();
   if (!t)
      return;
   // Added behind the existing children. getText() looks at the first child only, so text added
   // after a child element is not found by it.
   t->LinkEndChild(new TiXmlText(text ? text : ""));
}

const char *SimXMLDocument::getText()
{
   TiXmlElement *t = top();
   TiXmlNode *c = t ? t->FirstChild() : nullptr;
   TiXmlText *x = c ? c->ToText() : nullptr;
   // Plain text only: if the first child is a CDATA section the result is empty, and getData() is
   // the call that reads it.
   return x && !x->CDATA() ? x->Value() : "";
}

void SimXMLDocument::removeText()
{
   TiXmlElement *t = top();
   TiXmlNode *c = t ? t->FirstChild() : nullptr;
   TiXmlText *x = c ? c->ToText() : nullptr;
   // RemoveChild() also deletes the node, so pointers to its text end here. One call removes one
   // text node at most.
   if (x && !x->CDATA())
      t->RemoveChild(x);
}

void SimXMLDocument::addData(const char *text)
{
   TiXmlElement *t = top();
   if (!t)
      return;
   TiXmlText *x = new TiXmlText(text ? text : "");
   // This flag is all that separates the node from one made by addText(); getText(), getData() and
   // the writer go by it.
   x->SetCDATA(true);
   t->LinkEndChild(x);
}

const char *SimXMLDocument::getData()
{
   TiXmlElement *t = top();
   TiXmlNode *c = t ? t->FirstChild() : nullptr;
   TiXmlText *x = c ? c->ToText() : nullptr;
   // The counterpart of getText(): a first child that is plain text gives an empty string.
   return x && x->CDATA() ? x->Value() : "";
}

//-----------------------------------------------------------------------------
// The written form
//-----------------------------------------------------------------------------

static void put(Stream &s, const std::string &text)
{
   if (!text.empty())
      s.write((U32)text.size(), text.data());
}

static std::string encoded(const char *text)
{
   std::string out;
   // Replaces the characters with a meaning in XML, such as & and <, by entities, so that the
   // parser reads back the original text.
   TiXmlBase::EncodeString(std::string(text ? text : ""), &out);
   return out;
}

// Three blanks per level: depth 2 is indented by 6.
static std::string indentOf(S32 depth) { return std::string((size_t)depth * 3, ' '); }

// Declared ahead because writeElement() and writeNode() call each other.
static void writeNode(Stream &s, const TiXmlNode *node, S32 depth);

static void writeText(Stream &s, const TiXmlText *text)
{
   if (!text->CDATA())
   {
      put(s, encoded(text->Value()));
      return;
   }
   // CDATA is written verbatim; a "]]>" inside it is split across two sections.
   std::string v = text->Value() ? text->Value() : "";
   std::string out;
   size_t pos = 0, hit;
   while ((hit = v.find("]]>", pos)) != std::string::npos)
   {
      out += v.substr(pos, hit - pos) + "]]]]><![CDATA[>";
      // Moves past all three characters, as the replacement already holds them: two brackets end
      // one section and the > begins the next. In a]]>b the match is at 1 and the search goes on
      // at 4.
      pos = hit + 3;
   }
   out += v.substr(pos);
   put(s, "<![CDATA[" + out + "]]>");
}

// Writes one of three forms: a self-closing tag without children, a single line when the only
// child is text, and otherwise the children between an opening and a closing tag.
static void writeElement(Stream &s, const TiXmlElement *e, S32 depth)
{
   std::string head = indentOf(depth) + "<" + e->Value();
   for (const TiXmlAttribute *a = e->FirstAttribute(); a; a = a->Next())
   {
      const char *value = a->Value() ? a->Value() : "";
      // A value containing a double quote is put between apostrophes. The choice looks at the raw
      // value, before encoding.
      bool apostrophes = std::strchr(value, '"') != nullptr;
      head += ' ';
      head += encoded(a->Name());
      head += apostrophes ? "='" : "=\"";
      head += encoded(value);
      head += apostrophes ? '\'' : '"';
   }
   const TiXmlNode *first = e->FirstChild();
   if (!first)
   {
      put(s, head + " />");
      return;
   }
   // Kept on one line because a line break or indent added here would become part of the text when
   // the file is read again.
   if (first == e->LastChild() && first->ToText())
   {
      put(s, head + ">");
      writeText(s, first->ToText());
      put(s, std::string("</") + e->Value() + ">");
      return;
   }
   put(s, head + ">");
   for (const TiXmlNode *c = first; c; c = c->NextSibling())
   {
      // Text among other children gets no line break before it, for the same reason; other nodes
      // each start on a new line.
      if (!c->ToText())
         put(s, "\r\n");
      writeNode(s, c, depth + 1);
   }
   put(s, "\r\n" + indentOf(depth) + "</" + e->Value() + ">");
}

static void writeNode(Stream &s, const TiXmlNode *node, S32 depth)
{
   switch (node->Type())
   {
   case TiXmlNode::TINYXML_DOCUMENT:
      for (const TiXmlNode *c = node->FirstChild(); c; c = c->NextSibling())
      {
         // Top-level nodes start without indent, and each is followed by a line break.
         writeNode(s, c, 0);
         put(s, "\r\n");
      }
      break;
   case TiXmlNode::TINYXML_ELEMENT:
      writeElement(s, node->ToElement(), depth);
      break;
   case TiXmlNode::TINYXML_TEXT:
      writeText(s, node->ToText());
      break;
   case TiXmlNode::TINYXML_COMMENT:
      // Comment text goes out as it is, without entities, since XML does not decode them inside
      // comments.
      put(s, indentOf(depth) + "<!--" + (node->Value() ? node->Value() : "") + "-->");
      break;
   case TiXmlNode::TINYXML_DECLARATION:
   {
      const TiXmlDeclaration *d = node->ToDeclaration();
      std::string out = "<?xml ";
      // Each part is written only when it is set and brings its own trailing blank, so any of them
      // can be left out without spoiling the spacing.
      if (d->Version() && *d->Version())
         out += std::string("version=\"") + d->Version() + "\" ";
      if (d->Encoding() && *d->Encoding())
         out += std::string("encoding=\"") + d->Encoding() + "\" ";
      if (d->Standalone() && *d->Standalone())
         out += std::string("standalone=\"") + d->Standalone() + "\" ";
      put(s, out + "?>");
      break;
   }
   default:
      put(s, indentOf(depth) + (node->Value() ? node->Value() : ""));
      break;
   }
}

void SimXMLDocument::write(Stream &stream)
{
   // Without a document nothing is written.
   if (m_qDocument)
      writeNode(stream, m_qDocument, 0);
}

std::string SimXMLDocument::toText()
{
   TextStream s;
   // Uses the same writer as saveFile(), so the text matches what a saved file would contain.
   write(s);
   return s.str();
}

//-----------------------------------------------------------------------------
// Script methods
//-----------------------------------------------------------------------------

static const char *returnCopy(const std::string &s)
{
   // One byte more than the length, for the terminator. The copy keeps the script's result valid
   // when the tree is changed or cleared afterwards.
   char *buf = Con::allocReturnBuffer((U32)s.size() + 1);
   std::memcpy(buf, s.c_str(), s.size() + 1);
   return buf;
}

// The two numbers are the least and greatest argument count. They include two leading entries, so
// the first argument from script is argv[2] and a method without arguments has a count of 2.
ConsoleMethod(SimXMLDocument, reset, void, 2, 2, "() Clear contents of XML document.") { object->reset(); }
ConsoleMethod(SimXMLDocument, clear, void, 2, 2, "() Clear contents of XML document.") { object->reset(); }
ConsoleMethod(SimXMLDocument, loadFile, S32, 3, 3, "(string fileName) Load file from given filename.")
{
   return object->loadFile(argv[2]);
}
ConsoleMethod(SimXMLDocument, saveFile, S32, 3, 3, "(string fileName) Save file to given filename.")
{
   return object->saveFile(argv[2]);
}
ConsoleMethod(SimXMLDocument, parse, S32, 3, 3, "(string txtXML) Create document from XML string.")
{
   return object->parse(argv[2]);
}
ConsoleMethod(SimXMLDocument, getErrorDesc, const char *, 2, 2, "() Get current error description.")
{
   // getErrorDesc() returns a temporary string that ends with this statement, so its characters
   // have to be copied out.
   return returnCopy(object->getErrorDesc());
}
ConsoleMethod(SimXMLDocument, clearError, void, 2, 2, "() Clear error description.") { object->clearError(); }
ConsoleMethod(SimXMLDocument, pushFirstChildElement, bool, 3, 3, "(string name) Push first child element with given name onto stack.")
{
   return object->pushFirstChildElement(argv[2]);
}
ConsoleMethod(SimXMLDocument, pushChildElement, bool, 3, 3, "(int index) Push the child element at the given index onto stack.")
{
   return object->pushChildElement(dAtoi(argv[2]));
}
ConsoleMethod(SimXMLDocument, nextSiblingElement, bool, 3, 3, "(string name) Set top element on stack to next element with given name.")
{
   // Meant for loops: push the first child, handle it, repeat while this returns true, then pop
   // once.
   return object->nextSiblingElement(argv[2]);
}
ConsoleMethod(SimXMLDocument, elementValue, const char *, 2, 2, "() Get element value (name) of element at top of stack.")
{
   return returnCopy(object->elementValue());
}
ConsoleMethod(SimXMLDocument, popElement, void, 2, 2, "() Pop last element off of stack.") { object->popElement(); }
ConsoleMethod(SimXMLDocument, attribute, const char *, 3, 3, "(string attribute) Get attribute value.")
{
   return returnCopy(object->attribute(argv[2]));
}
ConsoleMethod(SimXMLDocument, attributeF32, F32, 3, 3, "(string attribute) Get attribute value as float.")
{
   return object->attributeF32(argv[2]);
}
ConsoleMethod(SimXMLDocument, attributeS32, S32, 3, 3, "(string attribute) Get attribute value as integer.")
{
   return object->attributeS32(argv[2]);
}
ConsoleMethod(SimXMLDocument, attributeExists, bool, 3, 3, "(string attribute) Whether the attribute exists.")
{
   return object->attributeExists(argv[2]);
}
ConsoleMethod(SimXMLDocument, firstAttribute, const char *, 2, 2, "() The name of the first attribute.")
{
   // The cursor stays in the object between script calls, so a script can go on with
   // nextAttribute() until it gets an empty string.
   return returnCopy(object->firstAttribute());
}
ConsoleMethod(SimXMLDocument, lastAttribute, const char *, 2, 2, "() The name of the last attribute.")
{
   return returnCopy(object->lastAttribute());
}
ConsoleMethod(SimXMLDocument, nextAttribute, const char *, 2, 2, "() The name of the next attribute.")
{
   return returnCopy(object->nextAttribute());
}
ConsoleMethod(SimXMLDocument, prevAttribute, const char *, 2, 2, "() The name of the previous attribute.")
{
   return returnCopy(object->prevAttribute());
}
ConsoleMethod(SimXMLDocument, setAttribute, void, 4, 4, "(string attributeName, string attributeValue) Set attribute.")
{
   object->setAttribute(argv[2], argv[3]);
}
ConsoleMethod(SimXMLDocument, setObjectAttributes, void, 3, 3, "(string attributeValue) Set the object's fields as Property elements.")
{
   // Does nothing when no element is on the stack or the object cannot be found; script gets no
   // result to tell.
   object->setObjectAttributes(argv[2]);
}
ConsoleMethod(SimXMLDocument, pushNewElement, void, 3, 3, "(string name) Create new element as child of current stack element and push it onto stack.")
{
   object->pushNewElement(argv[2]);
}
ConsoleMethod(SimXMLDocument, addNewElement, void, 3, 3, "(string name) Create new element as a sibling of the current stack element.")
{
   object->addNewElement(argv[2]);
}
ConsoleMethod(SimXMLDocument, addHeader, void, 2, 2, "() Add XML header to document.") { object->addHeader(); }
ConsoleMethod(SimXMLDocument, addComment, void, 3, 3, "(string comment) Add the given comment as a child of the document.")
{
   object->addComment(argv[2]);
}
ConsoleMethod(SimXMLDocument, readComment, const char *, 3, 3, "(S32 index) Return the comment at the given index.")
{
   // An empty result can mean an empty comment, a node of another kind or an index past the end.
   return returnCopy(object->readComment(dAtoi(argv[2])));
}
ConsoleMethod(SimXMLDocument, addText, void, 3, 3, "(string text) Add the given text as a child of current stack element.")
{
   object->addText(argv[2]);
}
ConsoleMethod(SimXMLDocument, getText, const char *, 2, 2, "() Gets the text from the current stack element.")
{
   return returnCopy(object->getText());
}
ConsoleMethod(SimXMLDocument, removeText, void, 2, 2, "() Remove any text on the current stack element.") { object->removeText(); }
ConsoleMethod(SimXMLDocument, addData, void, 3, 3, "(string text) Add the given text as CDATA of the current stack element.")
{
   object->addData(argv[2]);
}
ConsoleMethod(SimXMLDocument, getData, const char *, 2, 2, "() Gets the CDATA of the current stack element.")
{
   return returnCopy(object->getData());
}
