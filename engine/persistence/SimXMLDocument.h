#pragma once
// An XML document for scripts: read and built through a stack of open elements, parsed by
// TinyXML and written in the engine's own form (three blanks per level, CR LF lines).
#include "console/simBase.h"
#include "core/tVector.h"

#include <string>

class TiXmlDocument;
class TiXmlElement;
class TiXmlAttribute;
class TiXmlNode;
class Stream;

class SimXMLDocument : public SimObject
{
   typedef SimObject Parent;

public:
   SimXMLDocument();
   ~SimXMLDocument() override;
   DECLARE_CONOBJECT(SimXMLDocument);
   static void initPersistFields() { Parent::initPersistFields(); }

   bool onAdd() override;
   void onRemove() override;

   void reset();
   bool loadFile(const char *fileName);
   bool saveFile(const char *fileName);
   S32 parse(const char *text);
   std::string getErrorDesc() const;
   void clearError();

   bool pushFirstChildElement(const char *name);
   bool pushChildElement(S32 index);
   bool nextSiblingElement(const char *name);
   const char *elementValue();
   void popElement();
   const char *attribute(const char *name);
   F32 attributeF32(const char *name);
   S32 attributeS32(const char *name);
   bool attributeExists(const char *name);
   const char *firstAttribute();
   const char *lastAttribute();
   const char *nextAttribute();
   const char *prevAttribute();
   void setAttribute(const char *name, const char *value);
   void setObjectAttributes(const char *objectName);
   void pushNewElement(const char *name);
   void addNewElement(const char *name);
   void addHeader();
   void addComment(const char *comment);
   const char *readComment(S32 index);
   void addText(const char *text);
   const char *getText();
   void removeText();
   void addData(const char *text);
   const char *getData();

   /// The document in the engine's written form.
   void write(Stream &stream);
   std::string toText();

   U32 getStackSize() const { return mPaths.size(); }

private:
   TiXmlElement *top() const { return mPaths.empty() ? nullptr : mPaths.last(); }
   /// The top element, or the document when the stack is empty (null after a failed step).
   TiXmlNode *parent() const;
   void ensureDocument();

   TiXmlDocument *m_qDocument;
   Vector<TiXmlElement *> mPaths;
   TiXmlAttribute *m_CurrentAttribute;
};
