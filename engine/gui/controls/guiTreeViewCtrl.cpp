// The tree view's items, visible rows, selection and script interface (drawing, mouse, keys
// and drag and drop are in guiTreeViewInput.cpp).
#include "gui/controls/guiTreeViewCtrl.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_set>

#include "console/console.h"
#include "console/consoleTypes.h"
#include "gui/containers/guiScrollCtrl.h"
#include "platform/platformString.h"

IMPLEMENT_CONOBJECT(GuiTreeViewCtrl);

static const char* const DefaultIcons = "common/gui/images/default:common/gui/images/simgroup:"
                                        "common/gui/images/simgroupClosed:common/gui/images/simgroupSelected:"
                                        "common/gui/images/simgroupSelectedClosed:";

//-----------------------------------------------------------------------------
// Items
//-----------------------------------------------------------------------------

bool GuiTreeViewCtrl::Item::isExpanded() const
{
   if (isInspectorData())
   {
      SimObject* obj = getObject();
      return obj && obj->isExpanded();
   }
   return mState & Expanded;
}

void GuiTreeViewCtrl::Item::setExpanded(bool expand)
{
   if (isInspectorData())
   {
      if (SimObject* obj = getObject())
         obj->setExpanded(expand);
   }
   else if (expand)
      mState |= Expanded;
   else
      mState &= ~Expanded;
}

bool GuiTreeViewCtrl::Item::isParent() const
{
   if (mChild)
      return true;
   if (!isVirtualParent())
      return false;
   if (!isInspectorData())
      return true;
   SimSet* set = dynamic_cast<SimSet*>(getObject());
   return set && !set->empty();
}

std::string GuiTreeViewCtrl::Item::getDisplayText() const
{
   if (!isInspectorData())
      return mText;
   SimObject* obj = getObject();
   if (!obj)
      return "";
   char buffer[64];
   std::snprintf(buffer, sizeof(buffer), "%d: ", S32(obj->getId()));
   std::string text = buffer;
   text += obj->getClassName() ? obj->getClassName() : "";
   if (obj->getName() && obj->getName()[0])
      (text += " - ") += obj->getName();
   else if (obj->getInternalName() && obj->getInternalName()[0])
      ((text += " [") += obj->getInternalName()) += "]";
   return text;
}

const char* GuiTreeViewCtrl::Item::getText() const
{
   if (isInspectorData())
   {
      Con::printError("Tried to get the text for item %d, which is InspectorData!", mId);
      return "";
   }
   return mText.c_str();
}

const char* GuiTreeViewCtrl::Item::getValue() const
{
   if (isInspectorData())
   {
      Con::printError("Tried to get the value for item %d, which is InspectorData!", mId);
      return "";
   }
   return mValue.c_str();
}

void GuiTreeViewCtrl::Item::setText(const char* text)
{
   if (isInspectorData())
   {
      Con::printError("Tried to set text for item %d, which is InspectorData!", mId);
      return;
   }
   mText = text ? text : "";
   mTextWidth = -1;
}

void GuiTreeViewCtrl::Item::setValue(const char* value)
{
   if (isInspectorData())
   {
      Con::printError("Tried to set value for item %d, which is InspectorData!", mId);
      return;
   }
   mValue = value ? value : "";
}

S8 GuiTreeViewCtrl::Item::getNormalImage() const
{
   if (isInspectorData())
   {
      Con::printError("Tried to get the normal image for item %d, which is InspectorData!", mId);
      return 0;
   }
   return mNormalImage;
}

S8 GuiTreeViewCtrl::Item::getExpandedImage() const
{
   if (isInspectorData())
   {
      Con::printError("Tried to get the expanded image for item %d, which is InspectorData!", mId);
      return 0;
   }
   return mExpandedImage;
}

void GuiTreeViewCtrl::Item::setNormalImage(S8 image)
{
   if (isInspectorData())
   {
      Con::printError("Tried to set normal image %d for item %d, which is InspectorData!", image, mId);
      return;
   }
   mNormalImage = image;
}

void GuiTreeViewCtrl::Item::setExpandedImage(S8 image)
{
   if (isInspectorData())
   {
      Con::printError("Tried to set expanded image %d for item %d, which is InspectorData!", image, mId);
      return;
   }
   mExpandedImage = image;
}

SimObject* GuiTreeViewCtrl::Item::getInspectedObject() const
{
   if (!isInspectorData())
   {
      Con::printError("Tried to get the object for item %d, which is not InspectorData!", mId);
      return nullptr;
   }
   return getObject();
}

void GuiTreeViewCtrl::Item::setInspectedObject(SimObject* object)
{
   if (!isInspectorData())
   {
      Con::printError("Tried to set the object for item %d, which is not InspectorData!", mId);
      return;
   }
   mObject = object;
   mObjectId = object ? S32(object->getId()) : 0;
   mTextWidth = -1;
}

GuiTreeViewCtrl::GuiTreeViewCtrl()
   : mTabSize(16), mTextOffset(2), mFullRowSelect(false), mItemHeight(20), mDestroyOnSleep(true),
     mSupportMouseDragging(true), mMultipleSelections(true), mDeleteObjectAllowed(true), mDragToItemAllowed(true),
     mRoot(nullptr), mLastRoot(nullptr), mItemCount(0), mSelectedItem(0), mInstantGroup(0), mFlags(ShowTreeLines),
     mMaxWidth(0), mCurrentDragCell(-1), mPreviousDragCell(-1), mDragMidPoint(DropOnto), mLastDropRow(-1),
     mMouseDragged(false), mRebuildCounter(0), mMeasuredFont(nullptr)
{
   mSize.set(1, 0);
}

GuiTreeViewCtrl::~GuiTreeViewCtrl() = default;

void GuiTreeViewCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addGroup("TreeView");
   addField("tabSize", TypeS32, Offset(mTabSize, GuiTreeViewCtrl));
   addField("textOffset", TypeS32, Offset(mTextOffset, GuiTreeViewCtrl));
   addField("fullRowSelect", TypeBool, Offset(mFullRowSelect, GuiTreeViewCtrl));
   addField("itemHeight", TypeS32, Offset(mItemHeight, GuiTreeViewCtrl));
   addField("destroyTreeOnSleep", TypeBool, Offset(mDestroyOnSleep, GuiTreeViewCtrl));
   addField("MouseDragging", TypeBool, Offset(mSupportMouseDragging, GuiTreeViewCtrl));
   addField("MultipleSelections", TypeBool, Offset(mMultipleSelections, GuiTreeViewCtrl));
   addField("DeleteObjectAllowed", TypeBool, Offset(mDeleteObjectAllowed, GuiTreeViewCtrl));
   addField("DragToItemAllowed", TypeBool, Offset(mDragToItemAllowed, GuiTreeViewCtrl));
   endGroup("TreeView");
}

GuiTreeViewCtrl::Item* GuiTreeViewCtrl::getItem(S32 id) const
{
   if (id <= 0 || size_t(id) > mItems.size())
      return nullptr;
   return mItems[id - 1];
}

GuiTreeViewCtrl::Item* GuiTreeViewCtrl::newItem(S32 icon)
{
   Item* item;
   if (!mItemFreeList.empty())
   {
      item = mItemFreeList.back();
      mItemFreeList.pop_back();
      mItems[item->mId - 1] = item;
   }
   else
   {
      // Items are only ever freed with the control, so a pointer a handler holds across a
      // script callback stays valid memory whatever the script did to the tree.
      if (!mSpareItems.empty())
      {
         item = mSpareItems.back();
         mSpareItems.pop_back();
      }
      else
      {
         // Item records come in blocks, laid out in the order they are made, so a walk
         // over the rows reads memory in order.
         if (mItemBlocks.empty() || mItemBlockUsed == ItemBlockSize)
         {
            mItemBlocks.emplace_back(new Item[ItemBlockSize]);
            mItemBlockUsed = 0;
         }
         item = &mItemBlocks.back()[mItemBlockUsed++];
      }
      mItems.push_back(item);
      item->mId = S32(mItems.size());
   }
   item->mState = 0;
   item->mProfile = mProfile;
   item->mTabLevel = 0;
   item->mParent = item->mChild = item->mLastChild = item->mNext = item->mPrevious = nullptr;
   item->mIcon = icon ? icon : DefaultIcon;
   item->mTextWidth = -1;
   item->mNormalImage = item->mExpandedImage = 0;
   item->mText.clear();
   item->mValue.clear();
   item->mObject = nullptr;
   item->mFree = false;
   item->mInSelectedList = false;
   item->mGeneration++;
   mItemCount++;
   return item;
}

void GuiTreeViewCtrl::destroyItem(Item* item, bool deleteObject)
{
   SimObject* doomed = nullptr;
   if (item->isInspectorData())
   {
      SimObject* obj = item->getObject();
      if (deleteObject && obj && obj->isProperlyAdded())
         doomed = obj;
      item->mObject = nullptr;
   }
   else
   {
      item->mText.clear();
      item->mValue.clear();
   }
   unlinkItem(item);
   if (item->mInSelectedList)
      selectedListRemove(item);
   if (mInstantGroup == item->mId)
      mInstantGroup = 0;
   mItems[item->mId - 1] = nullptr;
   item->mFree = true;
   item->mState = 0;
   mItemFreeList.push_back(item);
   mItemCount--;
   // Last: deleting the object may run scripts.
   if (doomed)
      doomed->deleteObject();
}

void GuiTreeViewCtrl::collectDescendants(Item* item, std::vector<Item*>* out) const
{
   // Pre-order, without recursion (script trees may be any depth).
   Item* at = item->mChild;
   while (at)
   {
      out->push_back(at);
      if (at->mChild)
         at = at->mChild;
      else
      {
         while (at && at != item && !at->mNext)
            at = at->mParent;
         at = at && at != item ? at->mNext : nullptr;
      }
   }
}

bool GuiTreeViewCtrl::destroyChildren(Item* item, bool deleteObjects)
{
   std::vector<Item*> doomed;
   collectDescendants(item, &doomed);
   std::vector<U32> generations;
   generations.reserve(doomed.size());
   for (Item* each : doomed)
      generations.push_back(each->mGeneration);
   // Children before their parents. Deleting an object may run scripts that change the
   // tree or delete the control: records made again since are left alone.
   SimObjectPtr<GuiTreeViewCtrl> self(this);
   for (size_t i = doomed.size(); i-- > 0;)
   {
      if (!doomed[i]->mFree && doomed[i]->mGeneration == generations[i])
         destroyItem(doomed[i], deleteObjects);
      if (!self.getObject())
         return false;
   }
   return true;
}

void GuiTreeViewCtrl::destroyTree()
{
   for (Item* item : mItems)
      if (item)
      {
         item->mObject = nullptr;
         item->mFree = true;
         mSpareItems.push_back(item);
      }
   for (Item* item : mItemFreeList)
      mSpareItems.push_back(item);
   mItems.clear();
   mItemFreeList.clear();
   mVisibleItems.clear();
   mSelectedItems.clear();
   mRoot = mLastRoot = nullptr;
   mItemCount = 0;
   mSelectedItem = 0;
   mInstantGroup = 0;
   mCurrentDragCell = mPreviousDragCell = -1;
   mMaxWidth = 0;
   mFlags &= ~RebuildVisible;
   setGridSize(Point2I(1, 0));
}

//-----------------------------------------------------------------------------
// Links: every change of the tree's shape goes through these
//-----------------------------------------------------------------------------

void GuiTreeViewCtrl::unlinkItem(Item* item)
{
   Item*& first = item->mParent ? item->mParent->mChild : mRoot;
   Item*& last = item->mParent ? item->mParent->mLastChild : mLastRoot;
   if (first == item)
      first = item->mNext;
   if (last == item)
      last = item->mPrevious;
   if (item->mPrevious)
      item->mPrevious->mNext = item->mNext;
   if (item->mNext)
      item->mNext->mPrevious = item->mPrevious;
   item->mParent = item->mNext = item->mPrevious = nullptr;
}

void GuiTreeViewCtrl::appendChild(Item* parent, Item* item)
{
   if (Item* last = parent ? parent->mLastChild : mLastRoot)
      linkAfter(item, last);
   else
      linkFirstChild(item, parent);
}

void GuiTreeViewCtrl::linkFirstChild(Item* item, Item* parent)
{
   Item*& first = parent ? parent->mChild : mRoot;
   Item*& last = parent ? parent->mLastChild : mLastRoot;
   item->mParent = parent;
   item->mPrevious = nullptr;
   item->mNext = first;
   if (first)
      first->mPrevious = item;
   else
      last = item;
   first = item;
}

void GuiTreeViewCtrl::linkAfter(Item* item, Item* sibling)
{
   Item*& last = sibling->mParent ? sibling->mParent->mLastChild : mLastRoot;
   item->mParent = sibling->mParent;
   item->mPrevious = sibling;
   item->mNext = sibling->mNext;
   if (sibling->mNext)
      sibling->mNext->mPrevious = item;
   else
      last = item;
   sibling->mNext = item;
}

void GuiTreeViewCtrl::linkBefore(Item* item, Item* sibling)
{
   if (sibling->mPrevious)
      linkAfter(item, sibling->mPrevious);
   else
      linkFirstChild(item, sibling->mParent);
}

//-----------------------------------------------------------------------------
// Item operations
//-----------------------------------------------------------------------------

S32 GuiTreeViewCtrl::insertItem(S32 parentId, const char* text, const char* value, const char* iconClass,
                                S16 normalImage, S16 expandedImage)
{
   if (parentId < 0 || size_t(parentId) > mItems.size())
   {
      Con::printError("GuiTreeViewCtrl::insertItem: invalid parent id!");
      return 0;
   }
   Item* parent = nullptr;
   if (parentId != 0)
   {
      parent = mItems[parentId - 1];
      if (!parent)
      {
         Con::printError("GuiTreeViewCtrl::insertItem: parent item invalid!");
         return 0;
      }
   }
   Item* item = newItem(iconIndexForClass(iconClass));
   item->mText = text ? text : "";
   item->mValue = value ? value : "";
   item->mNormalImage = S8(normalImage);
   item->mExpandedImage = S8(expandedImage);
   appendChild(parent, item);
   if (!parent || parent->isExpanded())
      mFlags |= RebuildVisible;
   return item->mId;
}

bool GuiTreeViewCtrl::removeItem(S32 id)
{
   if (id == 0)
   {
      destroyTree();
      return true;
   }
   Item* item = getItem(id);
   return item && removeItem(item, true);
}

bool GuiTreeViewCtrl::removeItem(Item* item, bool deleteObjects)
{
   const U32 generation = item->mGeneration;
   if (!destroyChildren(item, deleteObjects))
      return false;
   SimObjectPtr<GuiTreeViewCtrl> self(this);
   if (!item->mFree && item->mGeneration == generation)
      destroyItem(item, deleteObjects);
   if (!self.getObject())
      return false;
   buildVisibleTree();
   return true;
}

bool GuiTreeViewCtrl::editItem(S32 id, const char* text, const char* value)
{
   Item* item = getItem(id);
   if (!item)
   {
      Con::printError("GuiTreeViewCtrl::editItem: invalid item id!");
      return false;
   }
   if (item->isInspectorData())
   {
      Con::printError("GuiTreeViewCtrl::editItem: item %d is inspector data and may not be modified!", id);
      return false;
   }
   item->mText = text ? text : "";
   item->mValue = value ? value : "";
   item->mTextWidth = -1;
   buildVisibleTree();
   return true;
}

SimSet* GuiTreeViewCtrl::parentSetOf(Item* item)
{
   for (; item; item = item->mParent)
      if (item->isInspectorData() && item->getObject())
         return dynamic_cast<SimSet*>(item->getObject());
   return nullptr;
}

bool GuiTreeViewCtrl::moveItemUp(S32 id)
{
   Item* item = getItem(id);
   if (!item)
   {
      Con::printError("GuiTreeViewCtrl::moveItemUp: invalid item id!");
      return false;
   }
   Item* previous = item->mPrevious;
   if (!previous || !item->mParent)
   {
      Con::printError("GuiTreeViewCtrl::moveItemUp: Unable to move item up, bad data!");
      return false;
   }
   unlinkItem(item);
   linkBefore(item, previous);
   SimObject* obj = item->getObject();
   SimObject* after = previous->getObject();
   if (obj && after)
      if (SimSet* set = parentSetOf(item->mParent))
         set->reOrder(obj, after);
   buildVisibleTree();
   return true;
}

bool GuiTreeViewCtrl::moveItemDown(S32 id)
{
   Item* item = getItem(id);
   if (!item)
   {
      Con::printError("GuiTreeViewCtrl::moveItemDown: invalid item id!");
      return false;
   }
   Item* next = item->mNext;
   if (!next)
   {
      Con::printError("GuiTreeViewCtrl::moveItemDown: no next sibling?");
      return false;
   }
   unlinkItem(item);
   linkAfter(item, next);
   if (SimObject* obj = item->getObject())
      if (SimSet* set = parentSetOf(item->mParent))
      {
         Item* before = item->mPrevious;
         while (before && !before->getObject())
            before = before->mPrevious;
         if (before)
            set->reOrder(before->getObject(), obj);
      }
   buildVisibleTree();
   return true;
}

bool GuiTreeViewCtrl::setItemExpanded(S32 id, bool expand)
{
   Item* item = getItem(id);
   if (!item)
   {
      Con::printError("GuiTreeViewCtrl::setItemExpanded: invalid item id!");
      return false;
   }
   if (item->isExpanded() == expand)
      return true;
   if (expand)
   {
      for (Item* at = item; at; at = at->mParent)
      {
         if (at->isVirtualParent())
            onVirtualParentExpand(at);
         at->setExpanded(true);
      }
   }
   else
   {
      if (item->isVirtualParent())
         onVirtualParentCollapse(item);
      item->setExpanded(false);
   }
   return true;
}

void GuiTreeViewCtrl::inspectObject(SimObject* object, bool okToEdit)
{
   destroyTree();
   if (okToEdit)
      mFlags |= IsEditable;
   else
      mFlags &= ~IsEditable;
   SimObjectPtr<GuiTreeViewCtrl> self(this);
   callDefineIcons();
   if (self.getObject() && object)
      addInspectorDataItem(nullptr, object);
}

S32 GuiTreeViewCtrl::addInspectorDataItem(Item* parent, SimObject* object)
{
   Item* item = newItem(iconIndexForClass(object->getClassName()));
   item->mState |= Item::InspectorData;
   if (dynamic_cast<SimSet*>(object))
      item->mState |= Item::VirtualParent;
   item->mObject = object;
   item->mObjectId = S32(object->getId());
   if (parent)
      appendChild(parent, item);
   else
      linkFirstChild(item, nullptr);
   if (!parent || parent->isExpanded())
      mFlags |= RebuildVisible;
   return item->mId;
}

bool GuiTreeViewCtrl::onVirtualParentBuild(Item* item, bool force)
{
   if (!item->isInspectorData())
      return true;
   SimObject* obj = item->getObject();
   if (!obj)
   {
      // The object went: its item goes, without touching the objects of the items below it
      // (a set's members are not the set's to lose).
      removeItem(item, false);
      return false;
   }
   if (!item->isExpanded() && !force)
      return true;
   SimSet* set = dynamic_cast<SimSet*>(obj);
   if (!set || set->empty())
      return true;
   // The usual case, checked without allocating: the item's children show the members in
   // the set's order.
   Item* child = item->mChild;
   bool allShown = true;
   for (SimObject* member : *set)
   {
      while (child && !child->getObject())
         child = child->mNext;
      if (!child || child->getObject() != member)
      {
         allShown = false;
         break;
      }
      child = child->mNext;
   }
   if (allShown)
      return true;
   // Otherwise the objects shown below the item, and those above it (a set that holds one of its own
   // ancestors would otherwise grow the tree without end).
   std::vector<Item*> below;
   collectDescendants(item, &below);
   std::unordered_set<SimObject*> shown;
   shown.reserve(below.size() * 2 + 8);
   for (Item* child : below)
      if (SimObject* o = child->getObject())
         shown.insert(o);
   for (Item* at = item; at; at = at->mParent)
      if (SimObject* o = at->getObject())
         shown.insert(o);
   for (SimObject* member : set->snapshot())
      if (member && !shown.count(member))
      {
         shown.insert(member);
         addInspectorDataItem(item, member);
      }
   return true;
}

bool GuiTreeViewCtrl::onVirtualParentExpand(Item*)
{
   return true;
}

bool GuiTreeViewCtrl::onVirtualParentCollapse(Item*)
{
   return true;
}

//-----------------------------------------------------------------------------
// Icons and texts
//-----------------------------------------------------------------------------

bool GuiTreeViewCtrl::buildIconTable(const char* icons)
{
   if (!icons)
      return true;
   const char* end = std::strchr(icons, '\t');
   const std::string list(icons, end ? size_t(end - icons) : std::strlen(icons));
   size_t start = 0;
   for (S32 slot = 0; slot < MaxIcons && start < list.size(); slot++)
   {
      const size_t colon = list.find(':', start);
      const std::string name = list.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
      start = colon == std::string::npos ? list.size() : colon + 1;
      mIconTable[slot] = name.empty() ? TextureRef() : TextureRef(name.c_str(), KeepBitmapTexture, false);
   }
   return true;
}

S32 GuiTreeViewCtrl::iconIndexForClass(const char* className)
{
   static const struct
   {
      const char* name;
      S32 icon;
   } icons[] = {
      { "SimGroup", 1 },          { "AudioEmitter", 5 },        { "Camera", 6 },
      { "fxFoliageReplicator", 7 }, { "fxLight", 8 },           { "fxShapeReplicator", 9 },
      { "fxSunLight", 10 },       { "Interior", 12 },           { "InteriorInstance", 12 },
      { "Lightning", 13 },        { "MissionArea", 16 },        { "ParticleEmitter", 17 },
      { "ParticleEmitterNode", 17 }, { "Path", 18 },            { "PathMarker", 19 },
      { "Marker", 19 },           { "PhysicalZone", 20 },       { "Precipitation", 21 },
      { "Item", 22 },             { "Sky", 23 },                { "TSStatic", 24 },
      { "Sun", 25 },              { "Terrain", 26 },            { "TerrainBlock", 26 },
      { "Trigger", 27 },          { "Water", 28 },              { "WaterBlock", 28 },
   };
   if (className)
      for (const auto& entry : icons)
         if (!std::strcmp(className, entry.name))
            return entry.icon;
   return DefaultIcon;
}

void GuiTreeViewCtrl::callDefineIcons()
{
   const char* result = Con::executeMethodArgs(this, 1, "onDefineIcons");
   if (!dAtob(result))
      buildIconTable(DefaultIcons);
}

std::string GuiTreeViewCtrl::getTextToRoot(S32 id, const char* delimiter)
{
   Item* item = getItem(id);
   if (!item)
   {
      Con::printError("GuiTreeViewCtrl::getTextToRoot: invalid start item id!");
      return "";
   }
   if (item->isInspectorData())
   {
      Con::printError("GuiTreeViewCtrl::getTextToRoot: cannot get text to root of inspector data items");
      return "";
   }
   std::vector<const Item*> path;
   for (const Item* at = item; at; at = at->mParent)
      path.push_back(at);
   std::string text;
   const size_t limit = 1023;
   for (auto it = path.rbegin(); it != path.rend() && text.size() < limit; ++it)
   {
      if (it != path.rbegin())
         text += delimiter ? delimiter : "";
      text += (*it)->mText;
   }
   if (text.size() > limit)
      text.resize(limit);
   return text;
}

S32 GuiTreeViewCtrl::findItemByName(const char* name) const
{
   for (const Item* item : mItems)
      if (item && !item->isInspectorData() && item->mText == (name ? name : ""))
         return item->mId;
   return 0;
}

S32 GuiTreeViewCtrl::findItemByObjectId(S32 objectId) const
{
   for (const Item* item : mItems)
      if (item && item->getObject() && S32(item->getObject()->getId()) == objectId)
         return item->mId;
   return -1;
}

//-----------------------------------------------------------------------------
// Visible rows
//-----------------------------------------------------------------------------

S32 GuiTreeViewCtrl::rowOf(const Item* item) const
{
   for (size_t i = 0; i < mVisibleItems.size(); i++)
      if (mVisibleItems[i] == item)
         return S32(i);
   return -1;
}

void GuiTreeViewCtrl::flushRebuild()
{
   if (mFlags & RebuildVisible)
      buildVisibleTree();
}

S32 GuiTreeViewCtrl::itemTextWidth(Item* item, bool checkNames)
{
   GFont* font = mFont;
   if (!font)
      return 0;
   if (font != mMeasuredFont)
   {
      for (Item* each : mItems)
         if (each)
            each->mTextWidth = -1;
      mMeasuredFont = font;
   }
   // A width is kept until the item's text or object changes; rows being drawn or hit
   // also follow a renamed object (the rebuild of every row leaves the names alone).
   SimObject* obj = item->getObject();
   if (item->mTextWidth >= 0 && checkNames && obj &&
       (item->mWidthName != obj->getName() || item->mWidthInternal != obj->getInternalName()))
      item->mTextWidth = -1;
   if (item->mTextWidth < 0 || (checkNames && obj && item->mWidthObjectId != S32(obj->getId())))
   {
      const std::string text = item->getDisplayText();
      item->mTextWidth = S32(std::min<U32>(font->textWidth((const UTF8*)text.c_str()), 0x3fffffff));
      item->mWidthName = obj ? obj->getName() : nullptr;
      item->mWidthInternal = obj ? obj->getInternalName() : nullptr;
      item->mWidthObjectId = obj ? S32(obj->getId()) : 0;
   }
   return item->mTextWidth;
}

bool GuiTreeViewCtrl::buildItem(Item* item, U32 level, bool force)
{
   if (!mActive || !mVisible || !mProfile)
      return false;
   if (item->isInspectorData() && !item->getObject())
   {
      removeItem(item, false);
      return false;
   }
   if (item->isVirtualParent() && !onVirtualParentBuild(item, force))
      return false;
   item->mTabLevel = U16(std::min<U32>(level, 0xffff));
   mVisibleItems.push_back(item);
   // The selection is brought in step here, while the item is at hand, in the order a
   // separate pass over the rows would take.
   if (!mSelectedBits.empty() && !item->mInSelectedList)
   {
      const U32 key = U32(item->isInspectorData() ? item->mObjectId : item->mId);
      if (mSelectedBits[(key >> 6) & 1023] & (U64(1) << (key & 63)))
         syncItem(item);
   }
   if (mFont)
   {
      S64 width = S64(itemTextWidth(item, false)) + (S64(level) + 1) * (S64(mTabSize) + mItemHeight);
      if (!mProfile->mBitmapArrayRects.empty())
         width += mProfile->mBitmapArrayRects[0].extent.x;
      mMaxWidth = S32(std::clamp<S64>(width, mMaxWidth, 0x3ffffff0));
   }
   // (A leaf's expansion is not read: for an object item that would touch the object.)
   return item->mChild && (force || item->isExpanded());
}

void GuiTreeViewCtrl::buildVisibleTree(bool force)
{
   if (mFlags & BuildingVisTree)
      return;
   mFlags |= BuildingVisTree;
   mFlags &= ~RebuildVisible;
   mMaxWidth = 0;
   mVisibleItems.clear();

   // Pre-order over the roots and every shown child, without recursion.
   U32 level = 0;
   Item* item = mRoot;
   while (item)
   {
      Item* next = item->mNext;
      Item* parent = item->mParent;
      if (buildItem(item, level, force) && !item->mFree && item->mChild)
      {
         item = item->mChild;
         level++;
         continue;
      }
      item = next;
      while (!item && parent)
      {
         item = parent->mNext;
         parent = parent->mParent;
         level--;
      }
   }

   mCellSize.set(mMaxWidth + 1, mItemHeight);
   mFlags &= ~BuildingVisTree;
   setGridSize(Point2I(1, S32(mVisibleItems.size())));
}

void GuiTreeViewCtrl::syncItem(Item* item)
{
   if (item->mInSelectedList)
      return;
   S32 key = item->mId;
   if (item->isInspectorData())
   {
      if (!item->getObject())
         return;
      key = item->mObjectId;
   }
   if (selectedIdHas(key))
   {
      item->mState |= Item::Selected;
      selectedListAdd(item);
   }
}

bool GuiTreeViewCtrl::scrollVisible(Item* item)
{
   if (!item)
      return false;
   if (item->isVirtualParent() && !item->isInspectorData())
      onVirtualParentExpand(item);
   for (Item* at = item->mParent; at; at = at->mParent)
   {
      if (at->isVirtualParent() && !at->isInspectorData())
         onVirtualParentExpand(at);
      at->setExpanded(true);
   }
   GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(parentControl());
   if (!scroll)
   {
      Con::printWarning("GuiTreeViewCtrl::scrollVisible - parent control is not a GuiScrollCtrl!");
      return false;
   }
   buildVisibleTree();
   const S32 row = rowOf(item);
   if (row < 0)
   {
      Con::printError("GuiTreeViewCtrl::scrollVisible - was unable to find specified item in visible list!");
      return false;
   }
   scroll->scrollRectVisible(0, S32(std::min<S64>(S64(row) * mItemHeight, 0x3fffffff)), mMaxWidth, mItemHeight);
   return true;
}

bool GuiTreeViewCtrl::scrollVisibleByObjectId(S32 objectId)
{
   S32 id = findItemByObjectId(objectId);
   if (id == -1)
   {
      SimObject* obj = Sim::findObject(SimObjectId(objectId));
      SimGroup* group = obj ? obj->getGroup() : nullptr;
      if (!group || !scrollVisibleByObjectId(S32(group->getId())))
         return false;
      const S32 groupItem = findItemByObjectId(S32(group->getId()));
      if (groupItem == -1)
         return false;
      setItemExpanded(groupItem, true);
      buildVisibleTree();
      id = findItemByObjectId(objectId);
      if (id == -1)
         return false;
   }
   return scrollVisible(id);
}

//-----------------------------------------------------------------------------
// Selection
//-----------------------------------------------------------------------------

void GuiTreeViewCtrl::selectedListAdd(Item* item)
{
   if (item->mInSelectedList)
      return;
   item->mInSelectedList = true;
   mSelectedItems.insert(mSelectedItems.begin(), item);
}

void GuiTreeViewCtrl::selectedListRemove(Item* item)
{
   if (!item->mInSelectedList)
      return;
   item->mInSelectedList = false;
   auto it = std::find(mSelectedItems.begin(), mSelectedItems.end(), item);
   if (it != mSelectedItems.end())
      mSelectedItems.erase(it);
}

void GuiTreeViewCtrl::selectedIdAdd(S32 id)
{
   if (selectedIdHas(id))
      return;
   mSelected.push_back(id);
   mSelectedCounts[id]++;
   if (mSelectedBits.empty())
      mSelectedBits.assign(1024, 0);
   mSelectedBits[(U32(id) >> 6) & 1023] |= U64(1) << (U32(id) & 63);
}

void GuiTreeViewCtrl::selectedIdRemove(S32 id)
{
   auto it = std::find(mSelected.begin(), mSelected.end(), id);
   if (it == mSelected.end())
      return;
   mSelected.erase(it);
   auto count = mSelectedCounts.find(id);
   if (count != mSelectedCounts.end() && --count->second == 0)
      mSelectedCounts.erase(count);
}

bool GuiTreeViewCtrl::selectedIdHas(S32 id) const
{
   if (mSelectedBits.empty() || !(mSelectedBits[(U32(id) >> 6) & 1023] & (U64(1) << (U32(id) & 63))))
      return false;
   return mSelectedCounts.count(id) != 0;
}

void GuiTreeViewCtrl::clearSelectedIds()
{
   mSelected.clear();
   mSelectedCounts.clear();
   mSelectedBits.clear();
}

/// The id a selection callback names: the object's for an object item, else the item's.
static S32 callbackId(const GuiTreeViewCtrl::Item* item)
{
   SimObject* obj = item->isInspectorData() ? item->getObject() : nullptr;
   return obj ? S32(obj->getId()) : item->mId;
}

bool GuiTreeViewCtrl::fire(const char* name, S32 argc, const char* a, const char* b, const char* c)
{
   SimObjectPtr<GuiTreeViewCtrl> self(this);
   Con::executeMethodArgs(this, argc, name, a, b, c);
   return self.getObject() != nullptr;
}

bool GuiTreeViewCtrl::fireId(const char* name, S32 id)
{
   char text[16];
   std::snprintf(text, sizeof(text), "%d", id);
   return fire(name, 2, text);
}

GuiTreeViewCtrl::Item* GuiTreeViewCtrl::itemShowing(S32 objectId) const
{
   const S32 id = findItemByObjectId(objectId);
   return id == -1 ? nullptr : getItem(id);
}

bool GuiTreeViewCtrl::addSelection(S32 id)
{
   Item* item = getItem(id);
   if (item)
   {
      if (!mMultipleSelections && !clearSelection())
         return false;
      selectedIdAdd(id);
   }
   else
   {
      item = itemShowing(id);
      if (item)
      {
         if (item->mInSelectedList)
            return true;
      }
      else
      {
         // Selects the object's item once that item is made.
         if (!mMultipleSelections && !clearSelection())
            return false;
         selectedIdAdd(id);
         return true;
      }
   }
   item->mState |= Item::Selected;
   scrollVisible(item);
   selectedListAdd(item);
   if (item->isInspectorData() && item->getObject())
      return fireId("onAddSelection", S32(item->getObject()->getId()));
   return true;
}

bool GuiTreeViewCtrl::removeSelection(S32 id)
{
   Item* item = getItem(id);
   if (!item)
      item = itemShowing(id);
   selectedIdRemove(item && item->isInspectorData() && item->getObject() ? S32(item->getObject()->getId()) : id);
   if (!item)
      return true;
   item->mState &= ~Item::Selected;
   selectedListRemove(item);
   markDirty();
   if (item->isInspectorData() && item->getObject())
      return fireId("onRemoveSelection", S32(item->getObject()->getId()));
   return true;
}

bool GuiTreeViewCtrl::setItemSelected(S32 id, bool select)
{
   Item* item = getItem(id);
   if (!item)
      item = itemShowing(id);
   if (!item)
      return false;
   if (select)
   {
      selectedIdAdd(id);
      SimObjectPtr<GuiTreeViewCtrl> self(this);
      if (!addSelection(item->mId))
         return false;
      onItemSelected(item);
      if (!self.getObject())
         return false;
   }
   else
   {
      if (SimObject* obj = item->isInspectorData() ? item->getObject() : nullptr)
         while (selectedIdHas(S32(obj->getId())))
            selectedIdRemove(S32(obj->getId()));
      while (selectedIdHas(id))
         selectedIdRemove(id);
      item->mState &= ~Item::Selected;
      selectedListRemove(item);
      if (!fireId("onUnSelect", callbackId(item)))
         return false;
   }
   markDirty();
   return true;
}

void GuiTreeViewCtrl::onItemSelected(Item* item)
{
   const S32 id = callbackId(item);
   const bool parent = item->isParent();
   if (!fireId("onSelect", id))
      return;
   if (!parent && !fireId("onInspect", id))
      return;
   mSelectedItem = item->mId;
}

bool GuiTreeViewCtrl::clearSelection()
{
   // Each pass deselects the most recently selected item; a script that keeps selecting
   // from the callbacks cannot hold this loop for ever.
   for (size_t guard = mSelectedItems.size() + mItems.size() + 1; !mSelectedItems.empty() && guard; guard--)
   {
      Item* item = mSelectedItems.front();
      SimObjectPtr<GuiTreeViewCtrl> self(this);
      setItemSelected(item->mId, false);
      if (!self.getObject())
         return false;
      // An item no id reaches any more leaves the list directly.
      selectedListRemove(item);
   }
   for (Item* item : mSelectedItems)
   {
      item->mInSelectedList = false;
      item->mState &= ~Item::Selected;
   }
   mSelectedItems.clear();
   clearSelectedIds();
   return fire("onClearSelection", 1);
}

bool GuiTreeViewCtrl::deleteSelection()
{
   if (!fire("onDeleteSelection", 1))
      return false;
   if (!mSelectedItems.empty())
   {
      const std::vector<Item*> items = mSelectedItems;
      std::vector<S32> ids;
      for (Item* item : items)
         ids.push_back(item->mId);
      for (size_t i = 0; i < items.size(); i++)
      {
         Item* item = items[i];
         if (item->mFree || item->mId != ids[i])
            continue;
         SimObjectPtr<GuiTreeViewCtrl> self(this);
         setItemSelected(item->mId, false);
         if (!self.getObject())
            return false;
         if (!item->mFree && item->mParent)
            removeItem(item, true);
         if (!self.getObject())
            return false;
      }
   }
   else
   {
      const std::vector<S32> ids = mSelected;
      for (S32 id : ids)
      {
         SimObjectPtr<GuiTreeViewCtrl> self(this);
         if (SimObject* obj = Sim::findObject(SimObjectId(id)))
            if (obj != this)
               obj->deleteObject();
         if (!self.getObject())
            return false;
      }
   }
   for (Item* item : mSelectedItems)
   {
      item->mInSelectedList = false;
      item->mState &= ~Item::Selected;
   }
   mSelectedItems.clear();
   clearSelectedIds();
   return fire("onObjectDeleteCompleted", 1);
}

void GuiTreeViewCtrl::lockSelection(bool lock)
{
   for (Item* item : mSelectedItems)
      if (item->isInspectorData() && item->getObject())
         item->getObject()->setLockedField(lock);
}

//-----------------------------------------------------------------------------
// Waking and sleeping
//-----------------------------------------------------------------------------

bool GuiTreeViewCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // A profile that names a bitmap must be able to cut it into the tree's pieces.
   if (mProfile && mProfile->mBitmapName && mProfile->mBitmapName[0] && mProfile->splitBitmapArray() <= 0)
      return false;
   SimObjectPtr<GuiTreeViewCtrl> self(this);
   if (mDestroyOnSleep)
   {
      // (GuiControl's onWake has fired "onWake".)
      destroyTree();
      callDefineIcons();
      if (!self.getObject())
         return false;
   }
   if (mProfile && mProfile->mAutoSizeHeight)
   {
      GFont* font = mFont;
      S32 height = font ? S32(font->getHeight()) : 0;
      if (!mProfile->mBitmapArrayRects.empty())
         height = std::max(height, mProfile->mBitmapArrayRects[0].extent.y);
      mItemHeight = height;
   }
   buildVisibleTree();
   return true;
}

void GuiTreeViewCtrl::onSleep()
{
   Parent::onSleep();
   if (mDestroyOnSleep)
      destroyTree();
}

//-----------------------------------------------------------------------------
// Script methods
//-----------------------------------------------------------------------------

/// The item an accessor names, or null after its error "GuiTreeViewCtrl::<what>: invalid item id!".
static GuiTreeViewCtrl::Item* accessorItem(GuiTreeViewCtrl* tree, const char* id, const char* what)
{
   GuiTreeViewCtrl::Item* item = tree->getItem(dAtoi(id));
   if (!item)
      Con::printError("GuiTreeViewCtrl::%s: invalid item id!", what);
   return item;
}

static S32 idOf(const GuiTreeViewCtrl::Item* item)
{
   return item ? item->mId : 0;
}

static const char* returnText(const std::string& text)
{
   char* buffer = Con::allocReturnBuffer(U32(text.size() + 1));
   std::memcpy(buffer, text.c_str(), text.size() + 1);
   return buffer;
}

ConsoleMethod(GuiTreeViewCtrl, insertItem, S32, 6, 8,
              "(parent, text, value, icon [, normalImage, expandedImage]) Adds an item; the new id, 0 on failure.")
{
   return object->insertItem(dAtoi(argv[2]), argv[3], argv[4], argv[5], argc > 6 ? S16(dAtoi(argv[6])) : 0,
                             argc > 7 ? S16(dAtoi(argv[7])) : 0);
}

ConsoleMethod(GuiTreeViewCtrl, removeItem, bool, 3, 3, "(item) Removes the item and its children (0: every item).")
{
   return object->removeItem(dAtoi(argv[2]));
}

ConsoleMethod(GuiTreeViewCtrl, removeAllChildren, void, 3, 3, "(parent) Removes the item's children.")
{
   if (GuiTreeViewCtrl::Item* item = object->getItem(dAtoi(argv[2])))
   {
      if (object->destroyChildren(item))
         object->buildVisibleTree();
   }
}

ConsoleMethod(GuiTreeViewCtrl, clear, void, 2, 2, "() Removes every item, leaving objects alone.")
{
   object->destroyTree();
}

ConsoleMethod(GuiTreeViewCtrl, editItem, bool, 5, 5, "(item, text, value) Sets a script item's text and value.")
{
   return object->editItem(dAtoi(argv[2]), argv[3], argv[4]);
}

ConsoleMethod(GuiTreeViewCtrl, open, void, 3, 4, "(set [, okToEdit]) Shows the set (else the root group) as a tree.")
{
   SimSet* set = dynamic_cast<SimSet*>(Sim::findObject(argv[2]));
   if (!set)
      set = Sim::getRootGroup();
   object->inspectObject(set, argc > 3 ? dAtob(argv[3]) : true);
}

ConsoleMethod(GuiTreeViewCtrl, buildIconTable, bool, 3, 3, "(icons) Loads the ':'-separated icon images.")
{
   return object->buildIconTable(argv[2]);
}

ConsoleMethod(GuiTreeViewCtrl, buildVisibleTree, void, 2, 3, "([force]) Rebuilds the visible rows.")
{
   object->buildVisibleTree(argc > 2 && dAtob(argv[2]));
}

ConsoleMethod(GuiTreeViewCtrl, expandItem, bool, 3, 4, "(item [, expand]) Expands or collapses the item.")
{
   return object->setItemExpanded(dAtoi(argv[2]), argc > 3 ? dAtob(argv[3]) : true);
}

ConsoleMethod(GuiTreeViewCtrl, selectItem, bool, 3, 4, "(item [, select]) Selects or deselects the item.")
{
   return object->setItemSelected(dAtoi(argv[2]), argc > 3 ? dAtob(argv[3]) : true);
}

ConsoleMethod(GuiTreeViewCtrl, addSelection, void, 3, 3, "(id) Adds an item, or an object's item, to the selection.")
{
   object->addSelection(dAtoi(argv[2]));
}

ConsoleMethod(GuiTreeViewCtrl, removeSelection, void, 3, 3, "(id) Takes an item, or an object's item, out of the selection.")
{
   object->removeSelection(dAtoi(argv[2]));
}

/// The first child of the parent whose value equals the text, ignoring case.
static GuiTreeViewCtrl::Item* childByValue(GuiTreeViewCtrl* tree, const char* parent, const char* value)
{
   GuiTreeViewCtrl::Item* item = tree->getItem(dAtoi(parent));
   for (GuiTreeViewCtrl::Item* child = item ? item->mChild : nullptr; child; child = child->mNext)
      if (!dStricmp(child->mValue.c_str(), value))
         return child;
   return nullptr;
}

ConsoleMethod(GuiTreeViewCtrl, addChildSelectionByValue, void, 4, 4, "(parent, value) Selects the child with the value.")
{
   if (GuiTreeViewCtrl::Item* child = childByValue(object, argv[2], argv[3]))
      object->addSelection(child->mId);
}

ConsoleMethod(GuiTreeViewCtrl, removeChildSelectionByValue, void, 4, 4, "(parent, value) Deselects the child with the value.")
{
   if (GuiTreeViewCtrl::Item* child = childByValue(object, argv[2], argv[3]))
      object->removeSelection(child->mId);
}

ConsoleMethod(GuiTreeViewCtrl, clearSelection, void, 2, 2, "() Selects nothing.")
{
   object->clearSelection();
}

ConsoleMethod(GuiTreeViewCtrl, deleteSelection, void, 2, 2, "() Removes the selected items and deletes their objects.")
{
   object->deleteSelection();
}

ConsoleMethod(GuiTreeViewCtrl, lockSelection, void, 2, 3, "([lock]) Sets the selected objects' \"locked\" field.")
{
   object->lockSelection(argc > 2 ? dAtob(argv[2]) : true);
}

ConsoleMethod(GuiTreeViewCtrl, getSelectedItem, S32, 2, 2, "() The item selected last, 0 when none.")
{
   return object->getSelectedItem();
}

ConsoleMethod(GuiTreeViewCtrl, getSelectedObject, S32, 2, 2, "() The object of the item selected last, -1 when none.")
{
   GuiTreeViewCtrl::Item* item = object->getItem(object->getSelectedItem());
   return item && item->isInspectorData() && item->getObject() ? S32(item->getObject()->getId()) : -1;
}

ConsoleMethod(GuiTreeViewCtrl, getSelectedItemsCount, S32, 2, 2, "() The number of selected items.")
{
   object->flushRebuild();
   return S32(object->getSelectedItems().size());
}

ConsoleMethod(GuiTreeViewCtrl, getSelectedItemList, const char*, 2, 2, "() The selected ids, each followed by a blank.")
{
   object->flushRebuild();
   const U32 size = 1024;
   char* buffer = Con::allocReturnBuffer(size);
   U32 length = 0;
   buffer[0] = 0;
   for (S32 id : object->getSelectedIds())
   {
      char text[16];
      const S32 n = std::snprintf(text, sizeof(text), "%d ", id);
      if (length + U32(n) >= size)
      {
         Con::printError("GuiTreeViewCtrl::getSelectedItemList - Not enough room to return our object list");
         break;
      }
      std::memcpy(buffer + length, text, size_t(n) + 1);
      length += U32(n);
   }
   return buffer;
}

ConsoleMethod(GuiTreeViewCtrl, getItemText, const char*, 3, 3, "(item) The text of a script item.")
{
   GuiTreeViewCtrl::Item* item = accessorItem(object, argv[2], "getItemText");
   if (!item)
      return "";
   return returnText(item->getText());
}

ConsoleMethod(GuiTreeViewCtrl, getItemValue, const char*, 3, 3, "(item) A script item's value, or an object item's object.")
{
   GuiTreeViewCtrl::Item* item = accessorItem(object, argv[2], "getItemValue");
   if (!item)
      return "";
   if (item->isInspectorData())
   {
      SimObject* obj = item->getObject();
      return obj ? returnText(std::to_string(obj->getId())) : "";
   }
   return returnText(item->mValue);
}

ConsoleMethod(GuiTreeViewCtrl, getTextToRoot, const char*, 4, 4, "(item, delimiter) The texts from the top down to the item.")
{
   return returnText(object->getTextToRoot(dAtoi(argv[2]), argv[3]));
}

ConsoleMethod(GuiTreeViewCtrl, getFirstRootItem, S32, 2, 2, "() The first root item, 0 when empty.")
{
   return idOf(object->getFirstRootItem());
}

ConsoleMethod(GuiTreeViewCtrl, getChild, S32, 3, 3, "(item) The first child, 0 when none.")
{
   GuiTreeViewCtrl::Item* item = accessorItem(object, argv[2], "getChild");
   return item ? idOf(item->mChild) : 0;
}

ConsoleMethod(GuiTreeViewCtrl, getParent, S32, 3, 3, "(item) The parent, 0 when none.")
{
   GuiTreeViewCtrl::Item* item = accessorItem(object, argv[2], "getParent");
   return item ? idOf(item->mParent) : 0;
}

ConsoleMethod(GuiTreeViewCtrl, getNextSibling, S32, 3, 3, "(item) The next sibling, 0 when none.")
{
   GuiTreeViewCtrl::Item* item = accessorItem(object, argv[2], "getNextSibling");
   return item ? idOf(item->mNext) : 0;
}

ConsoleMethod(GuiTreeViewCtrl, getPrevSibling, S32, 3, 3, "(item) The previous sibling, 0 when none.")
{
   GuiTreeViewCtrl::Item* item = accessorItem(object, argv[2], "getPrevSibling");
   return item ? idOf(item->mPrevious) : 0;
}

ConsoleMethod(GuiTreeViewCtrl, getItemCount, S32, 2, 2, "() The number of items.")
{
   return object->getItemCount();
}

ConsoleMethod(GuiTreeViewCtrl, moveItemUp, void, 3, 3, "(item) Swaps the item with its previous sibling.")
{
   object->moveItemUp(dAtoi(argv[2]));
}

ConsoleMethod(GuiTreeViewCtrl, moveItemDown, void, 3, 3, "(item) Swaps the item with its next sibling.")
{
   object->moveItemDown(dAtoi(argv[2]));
}

ConsoleMethod(GuiTreeViewCtrl, scrollVisible, void, 3, 3, "(item) Expands the item's parents and scrolls it into view.")
{
   object->scrollVisible(dAtoi(argv[2]));
}

ConsoleMethod(GuiTreeViewCtrl, findItemByName, S32, 3, 3, "(name) The first script item with the text, 0 when none.")
{
   return object->findItemByName(argv[2]);
}

ConsoleMethod(GuiTreeViewCtrl, findItemByObjectId, S32, 3, 3, "(id) The first item showing the object, -1 when none.")
{
   return object->findItemByObjectId(dAtoi(argv[2]));
}

ConsoleMethod(GuiTreeViewCtrl, scrollVisibleByObjectId, S32, 3, 3, "(id) Shows the object's item: 1, or 0 when it has none.")
{
   return object->scrollVisibleByObjectId(dAtoi(argv[2])) ? 1 : 0;
}
