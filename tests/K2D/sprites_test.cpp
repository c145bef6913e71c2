// Static and animated sprites without a window: image maps and frames, source rectangles,
// the animation callbacks over scene ticks, copies, and the "2DSS" and "2DAS" blocks.
#include <gtest/gtest.h>

#include "K2D/k2dAnimatedSprite.h"
#include "K2D/k2dAnimationDatablock.h"
#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dStaticSprite.h"
#include "core/memStream.h"
#include "core/resManager.h"
#include "imageMapFixtures.h"

#include <filesystem>
#include <fstream>

using namespace k2dtest;

namespace
{
/// Four 16x8 frames in a 64x8 bitmap, and a four-frame animation of them.
struct Fixture
{
   // 64 / 16 by 8 / 8 gives four cells, so frames 0 to 3 are valid. As a member initialiser this
   // runs before the constructor body, which refers to the map by name.
   k2dImageMapDatablock *map = makeImageMap("SpriteMap", makeBitmap(64, 8, Rgba{1, 2, 3, 255}),
                                            {{"cellWidth", "16"}, {"cellHeight", "8"}});
   k2dAnimationDatablock *anim = nullptr;
   // The fields are written before the datablock is registered. A cycle of 0 makes the animation
   // stop at its last frame, and 0.2 s over four frames leaves 0.05 s for one.
   Fixture()
   {
      anim = new k2dAnimationDatablock;
      anim->writeField(StringTable->insert("imageMap"), nullptr, "SpriteMap");
      anim->writeField(StringTable->insert("animationCycle"), nullptr, "0");
      anim->writeField(StringTable->insert("animationTime"), nullptr, "0.2");
      EXPECT_TRUE(anim->registerObject("SpriteAnim"));
   }
   // A test may delete a datablock early if it also clears the pointer here; the checks then keep
   // it from being deleted twice. The animation goes before the map it refers to.
   ~Fixture()
   {
      if (anim)
         anim->deleteObject();
      if (map)
         map->deleteObject();
   }
};

} // namespace

TEST(StaticSprite, ImageMapFramesAndSourceRectangles)
{
   Fixture fx;
   k2dStaticSprite *s = new k2dStaticSprite;
   ASSERT_TRUE(s->registerObject("Spr"));
   Lines lines;
   // A step holds the script, its result and the expected console line, empty when there is none.
   // The steps share one sprite, so their order matters: a refused call has to leave the state of
   // the step before. Source rectangles drop their fractions (1.9 becomes 1), three numbers
   // instead of four change nothing, and a width of 0.0005 clears the rectangle and its switch. A
   // width of 0.5 is stored as 0 and reported as invalid.
   const ScriptStep steps[] = {
      {"Spr.setImageMap(\"\")", "0", ""},
      {"Spr.setFrame(1)", "0", "k2dStaticSprite::setFrame() - Cannot set Frame without existing k2dImageMapDatablock Datablock!"},
      {"Spr.setImageMap(\"NoSuchMap\")", "0", "k2dStaticSprite::setImageMap() - k2dImageMapDatablock Datablock is invalid! (NoSuchMap)"},
      {"Spr.setImageMap(SpriteMap, -1)", "0", "Invalid Frame #-1 for k2dImageMapDatablock Datablock! (SpriteMap)"},
      {"Spr.setImageMap(SpriteMap, 4)", "0", "Invalid Frame #4 for k2dImageMapDatablock Datablock! (SpriteMap)"},
      {"Spr.setImageMap(SpriteMap, 2)", "1", ""},
      {"Spr.getImageMap() SPC Spr.getFrame()", "SpriteMap 2", ""},
      {"Spr.setFrame(4)", "0", "Invalid Frame #4 for k2dImageMapDatablock Datablock!"},
      {"Spr.setFrame(3)", "1", ""},
      {"Spr.setSpriteSourceRect(\"1.9 2.9 16.7 8.2\")", "", ""},
      {"Spr.getSpriteSourceRect() SPC Spr.getUseSourceRect()", "1 2 16 8 YES", ""},
      {"Spr.sourceRect", "1 2 16 8", ""},
      {"Spr.setSpriteSourceRect(\"1 2 3\")", "", ""},
      {"Spr.getSpriteSourceRect()", "1 2 16 8", ""},
      {"Spr.setSpriteSourceRect(\"0 0 0.0005 4\")", "", ""},
      {"Spr.getSpriteSourceRect() SPC Spr.getUseSourceRect()", "0 0 0 0 NO", ""},
      {"Spr.setUseSourceRect(\"yes\")", "", ""},
      {"Spr.getUseSourceRect()", "NO", ""},
      {"Spr.setUseSourceRect(\"YES\")", "", "k2dStaticSprite :: Invalid Source Rect (SpriteMap) Ignoring (no rendering will happen!)"},
      {"Spr.setSpriteSourceRect(\"0 0 0.5 4\")", "", "k2dStaticSprite :: Invalid Source Rect (SpriteMap)"},
      {"Spr.getSpriteSourceRect()", "0 0 0 4", ""},
   };
   runScriptSteps(steps, lines);
   const F32 *uv = s->getTextureCoords();
   EXPECT_EQ(0.0f, uv[0] + uv[1] + uv[2] + uv[3]) << "an invalid source rectangle draws with zero coordinates";
   // The rectangle is given in bitmap pixels and the coordinates are fractions of the 64 x 8
   // bitmap: left 32 / 64 = 0.5, right (32 + 16) / 64 = 0.75, bottom 4 / 8 = 0.5.
   s->setSourceRect(nullptr);
   RectF half(32, 0, 16, 4);
   s->setSourceRect(&half);
   EXPECT_FLOAT_EQ(0.5f, s->getTextureCoords()[0]);
   EXPECT_FLOAT_EQ(0.75f, s->getTextureCoords()[2]);
   EXPECT_FLOAT_EQ(0.5f, s->getTextureCoords()[3]);

   // A deleted image map leaves the name and frame but nothing to draw.
   fx.map->deleteObject();
   // Clearing the pointer tells the fixture's destructor that the map is already gone.
   fx.map = nullptr;
   fx.anim->deleteObject();
   fx.anim = nullptr;
   EXPECT_FALSE(s->hasImageMap());
   EXPECT_EQ("", eval("Spr.getImageMap()"));
   // Frame 3 was set by the script steps above and outlives the map it was checked against.
   EXPECT_EQ(3, s->getFrame());
   s->deleteObject();
}

TEST(StaticSprite, BlockRoundTripsAndRefusesShortInput)
{
   Fixture fx;
   U8 buf[64] = {};
   // Saving and loading a block needs no registered object, so the sprites in this test can live
   // on the stack.
   k2dStaticSprite empty;
   MemStream out0(sizeof buf, buf);
   ASSERT_TRUE(empty.saveBlock(out0, 2));
   EXPECT_EQ(9u, out0.getPosition()) << "without an image map only the flag follows the header";
   EXPECT_EQ(0, std::memcmp(buf, "2DSS\x03\0\0\0\0", 9));
   keepSeed("static_empty", buf, 9);

   k2dStaticSprite s;
   ASSERT_TRUE(s.setImageMap("SpriteMap", 3));
   // The stream starts again at the front of the buffer and overwrites the empty sprite's nine
   // bytes. The key 2 was already used for that sprite, yet this one still writes, because the
   // last key is remembered for each object.
   MemStream out(sizeof buf, buf);
   ASSERT_TRUE(s.saveBlock(out, 2));
   ASSERT_TRUE(s.saveBlock(out, 2));
   // After the id and version 3 come the flag 1, the name as a length byte and its nine letters
   // without a terminator, and the frame as four bytes, low byte first: 4 + 4 + 1 + 1 + 9 + 4 =
   // 23.
   const U8 want[] = {'2', 'D', 'S', 'S', 3, 0, 0, 0, 1, 9, 'S', 'p', 'r', 'i', 't', 'e', 'M', 'a', 'p', 3, 0, 0, 0};
   ASSERT_EQ(sizeof want, out.getPosition()) << "the second save of the same pass writes nothing";
   EXPECT_EQ(0, std::memcmp(buf, want, sizeof want));
   keepSeed("static_map", buf, sizeof want);

   k2dStaticSprite back;
   MemStream in(sizeof want, buf);
   ASSERT_TRUE(back.loadBlock(in));
   // The block carries just the name, so the load has to look it up and arrive at the same
   // datablock.
   EXPECT_EQ(fx.map, back.getImageMap());
   EXPECT_EQ(3, back.getFrame());
   // The cuts from 8 to 22 bytes end before the flag, before or inside the name, and before or
   // inside the frame number. A load must fail at all of these places.
   for (U32 cut = 8; cut < sizeof want; cut++)
   {
      MemStream shortIn(cut, buf);
      k2dStaticSprite partial;
      EXPECT_FALSE(partial.loadBlock(shortIn)) << cut;
   }
   // A missing image map at load time only warns.
   buf[10] = 'X';
   // Byte 10 is the first letter of the name, behind id, version, flag and length byte. The length
   // still matches, so the block reads to its end and nothing but the lookup fails.
   MemStream renamed(sizeof want, buf);
   k2dStaticSprite missing;
   Lines lines;
   EXPECT_TRUE(missing.loadBlock(renamed));
   EXPECT_FALSE(missing.hasImageMap());
   EXPECT_EQ(1u, lines.count("Datablock is invalid! (XpriteMap)"));
}

TEST(AnimatedSprite, CallbacksOverSceneTicks)
{
   Fixture fx;
   // The callbacks are tied to the object through its name AnimSpr. $changes appends the frame
   // numbers, so it shows both which frames were reported and in what order.
   Con::evaluateScript("$starts = 0; $ends = 0; $changes = \"\";"
                       "function AnimSpr::onAnimationStart(%this) { $starts++; }"
                       "function AnimSpr::onAnimationEnd(%this) { $ends++; }"
                       "function AnimSpr::onFrameChange(%this, %f) { $changes = $changes @ %f; }");
   k2dAnimatedSprite *s = new k2dAnimatedSprite;
   ASSERT_TRUE(s->registerObject("AnimSpr"));
   // A failed start must not fire onAnimationStart, which is why $starts is still 0 afterwards.
   EXPECT_EQ("0", eval("AnimSpr.playAnimation(NoSuchAnimation)"));
   EXPECT_EQ("0", eval("$starts"));
   EXPECT_EQ("1", eval("AnimSpr.playAnimation(SpriteAnim)"));
   EXPECT_EQ("1", eval("$starts"));
   EXPECT_EQ("SpriteAnim", eval("AnimSpr.animationName"));

   // 0.2 s over four frames: 0.05 s a frame; finished in the seventh 32 ms tick.
   auto tick = [&](U32 n) {
      // A fixed step of 0.032 s makes the frame after n ticks predictable: it is 0.032 n / 0.05,
      // rounded down, until the animation ends.
      for (U32 i = 0; i < n; i++)
         s->integrateObject(0, 0.032f, nullptr);
   };
   // Three ticks make 0.096 s, which is past the change to frame 1 at 0.05 s. A change did happen,
   // but the callback has not been switched on.
   tick(3);
   EXPECT_EQ("", eval("$changes")) << "the switch is off";
   Con::evaluateScript("AnimSpr.setFrameChangeCallback(true);");
   // Ticks four to six end at 0.128, 0.160 and 0.192 s, that is in frames 2, 3 and 3. The last one
   // changes nothing, so two changes are reported.
   tick(3);
   EXPECT_EQ("23", eval("$changes"));
   // The seventh tick reaches 0.224 s, past the 0.2 s of the animation.
   tick(1);
   EXPECT_EQ("1", eval("AnimSpr.getIsAnimationFinished()"));
   EXPECT_EQ("0", eval("$ends")) << "an end is reported on the following tick";
   // The first of these ticks reports the end and the other four must not report it again. The
   // frame stays at 3, the last one.
   tick(5);
   EXPECT_EQ("1", eval("$ends"));
   EXPECT_EQ("3", eval("AnimSpr.getAnimationFrame()"));

   // A new start re-arms the end report; the field starts animations too.
   Con::evaluateScript("AnimSpr.animationName = SpriteAnim;");
   EXPECT_EQ("2", eval("$starts"));
   // Ten ticks cover the finish in the seventh and the report in the eighth, with two to spare for
   // a wrong second report.
   tick(10);
   EXPECT_EQ("2", eval("$ends"));

   // Blocks: the end flag and the controller's block; a reload restarts the animation.
   Con::evaluateScript("AnimSpr.setAnimation(SpriteAnim);");
   // After 0.064 s the animation is in frame 1, so frame 0 after the load below can come from a
   // restart alone.
   tick(2);
   U8 buf[64] = {};
   MemStream out(sizeof buf, buf);
   ASSERT_TRUE(s->saveBlock(out, 4));
   // The controller's block is nested with its own id and version behind the sprite's header and
   // end flag. The animation is saved by name, and no byte holds the current frame, which is 1 at
   // this point.
   const U8 want[] = {'2', 'D', 'A', 'S', 4, 0, 0, 0, 0, '2', 'D', 'A', 'C', 1, 0, 0, 0, 0, 0,
                      10, 'S', 'p', 'r', 'i', 't', 'e', 'A', 'n', 'i', 'm'};
   ASSERT_EQ(sizeof want, out.getPosition());
   EXPECT_EQ(0, std::memcmp(buf, want, sizeof want));
   keepSeed("animated_playing", buf, sizeof want);
   k2dAnimatedSprite *back = new k2dAnimatedSprite;
   ASSERT_TRUE(back->registerObject());
   MemStream in(sizeof want, buf);
   ASSERT_TRUE(back->loadBlock(in));
   EXPECT_STREQ("SpriteAnim", back->getController().getCurrentAnimationName());
   EXPECT_EQ(0, back->getController().getCurrentFrame());
   EXPECT_FALSE(back->getAnimationEndReported());
   // Both sprites go before the fixture's destructor deletes the datablocks they use.
   back->deleteObject();
   s->deleteObject();
}

TEST(AnimatedSprite, OneFrameAnimationFiresNoFrameChange)
{
   Fixture fx;
   k2dAnimationDatablock *one = new k2dAnimationDatablock;
   one->writeField(StringTable->insert("imageMap"), nullptr, "SpriteMap");
   // The list names map frame 2 and nothing else, so the animation has no other frame to change
   // to.
   one->writeField(StringTable->insert("animationFrames"), nullptr, "2");
   ASSERT_TRUE(one->registerObject("OneFrame"));
   Con::evaluateScript("$oneChanges = 0; function OneSpr::onFrameChange(%this, %f) { $oneChanges++; }");
   k2dAnimatedSprite *s = new k2dAnimatedSprite;
   ASSERT_TRUE(s->registerObject("OneSpr"));
   s->setFrameChangeCallback(true);
   ASSERT_TRUE(s->playAnimation("OneFrame", false, -1, false));
   // One hundred ticks are 3.2 s, long enough for a wrong report at the end or at a restart of the
   // animation to show.
   for (U32 i = 0; i < 100; i++)
      s->integrateObject(0, 0.032f, nullptr);
   EXPECT_EQ("0", eval("$oneChanges"));
   // The controller gives an index into the image map, and the map's entry at that index must be
   // the listed frame 2.
   EXPECT_EQ(2, fx.map->getFrame(s->getController().getImageMapFrame()).frame);
   s->deleteObject();
   // The fixture cleans up its own two datablocks, so this one is deleted by hand, after the
   // sprite and before the map it refers to.
   one->deleteObject();
}

TEST(Sprites, CopyFilesRoundTripBothSprites)
{
   Fixture fx;
   // Declared after the fixture, the scene and its folder are destroyed first, while the
   // datablocks still exist.
   CopyScene copies;
   const std::string &dir = copies.dir;
   k2dSceneGraph *scene = copies.scene;

   // What the scene-object block carries, set alike on both sprites.
   auto place = [&](k2dSceneObject *o) {
      // Values changed here must be changed in expectPlaced as well, which repeats them as
      // literals.
      scene->addToScene(o, false);
      o->setPosition(Point2F(3.5f, -2));
      o->setSize(Point2F(6, 4));
      o->setRotation(30);
      o->setFlip(true, true);
      o->setLayer(7);
      o->setBlending(true, 1, 1); // one, one: additive
      o->setBlendColor(ColorF(0.5f, 0.25f, 1, 0.75f));
   };
   auto expectPlaced = [](const k2dSceneObject *o) {
      EXPECT_EQ(Point2F(3.5f, -2), o->getParentPhysics().getPosition());
      EXPECT_EQ(Point2F(6, 4), o->getParentPhysics().getSize());
      EXPECT_TRUE(o->getFlipX() && o->getFlipY());
      EXPECT_EQ(7u, o->getLayer());
      EXPECT_EQ(1, o->getSrcBlendFactor());
      const ColorF &c = o->getBlendColor(); // kept to eight bits a channel
      // One step of an eight-bit channel is 1/255, about 0.0039. A channel of 0.5 comes back as
      // 127/255 or 128/255, about 0.002 off, so the comparison allows one step.
      const F32 want[4] = {0.5f, 0.25f, 1, 0.75f}, got[4] = {c.red, c.green, c.blue, c.alpha};
      for (U32 i = 0; i < 4; i++)
         EXPECT_NEAR(want[i], got[i], 1.0f / 255);
   };

   // Saves the object to a copy file and loads that into a fresh object of its class in the scene.
   auto roundTrip = [&](k2dSceneObject *from, k2dSceneObject *into, const std::string &file) {
      // The receiving object is registered and in the scene before it loads, so the file is
      // applied to an object that is already in place.
      EXPECT_TRUE(from->saveCopy(file.c_str()));
      EXPECT_TRUE(into->registerObject());
      scene->addToScene(into, false);
      EXPECT_TRUE(into->loadCopy(file.c_str()));
   };

   k2dStaticSprite *still = new k2dStaticSprite;
   ASSERT_TRUE(still->registerObject());
   place(still);
   ASSERT_TRUE(still->setImageMap("SpriteMap", 2));
   // The rectangle is set just so that its absence after the load can be seen.
   RectF part(4, 2, 8, 4);
   still->setSourceRect(&part);
   k2dStaticSprite *stillBack = new k2dStaticSprite;
   roundTrip(still, stillBack, dir + "/still.copy");
   EXPECT_EQ(fx.map, stillBack->getImageMap());
   EXPECT_EQ(2, stillBack->getFrame());
   expectPlaced(stillBack);
   EXPECT_FALSE(stillBack->getUseSourceRect()) << "the source rectangle is no part of the saved sprite";

   // An animated sprite saved mid-animation comes back playing the same animation from its start.
   k2dAnimatedSprite *moving = new k2dAnimatedSprite;
   ASSERT_TRUE(moving->registerObject());
   place(moving);
   ASSERT_TRUE(moving->playAnimation("SpriteAnim", false, -1, false));
   // Two ticks make 0.064 s and reach frame 1; without them a restart could not be told from a
   // restored frame 0.
   for (U32 i = 0; i < 2; i++)
      moving->integrateObject(0, 0.032f, nullptr);
   ASSERT_EQ(1, moving->getController().getCurrentFrame());
   const std::string movingFile = dir + "/moving.copy";
   k2dAnimatedSprite *movingBack = new k2dAnimatedSprite;
   roundTrip(moving, movingBack, movingFile);
   expectPlaced(movingBack);
   EXPECT_STREQ("SpriteAnim", movingBack->getController().getCurrentAnimationName());
   EXPECT_EQ(0, movingBack->getController().getCurrentFrame());
   EXPECT_FALSE(movingBack->getController().isAnimationFinished());
   EXPECT_FALSE(movingBack->getAnimationEndReported());
   // Seven ticks make 0.224 s, the fewest that pass 0.2 s, since six end at 0.192 s. Had the
   // loaded animation not started, it would not be finished here.
   for (U32 i = 0; i < 7; i++)
      movingBack->integrateObject(0, 0.032f, nullptr);
   EXPECT_TRUE(movingBack->getController().isAnimationFinished()) << "the loaded animation runs to its end";

   // A file of the other sprite class is refused.
   Lines lines;
   // The file itself is well formed, so the refusal comes from its class not matching the object
   // that loads it.
   EXPECT_FALSE(stillBack->loadCopy(movingFile.c_str()));
   EXPECT_EQ(1u, lines.count("k2dSceneObject::loadCopy() - Error Loading Copy!"));

}
