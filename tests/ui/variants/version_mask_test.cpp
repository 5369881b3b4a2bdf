/*
 * Checks which builds a VersionMask lets through and how components switch objects by it. The mask
 * reads the current Version's mode and content each time isActive() is called, so a test can
 * change the fields of one live Version between checks. The activators apply their mask when they
 * are enabled, which is why their objects are made inactive, configured and then switched on. The
 * Android gate adds a range of system levels, read from the fixture's device. The version label is
 * checked after a frame has run.
 */
#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "framework/core/BundleVersion.h"
#include "ui/ActivateBasedOnAndroidVersion.h"
#include "ui/SetVersionNumber.h"
#include "framework/core/Version.h"
#include "ui/VersionActivator.h"
#include "framework/core/VersionMask.h"
#include "ui/settings/SettingsFixture.h"

using settingstest::SettingsTest;
using M = Version::Mode;
using C = Version::Content;

namespace {

class VersionVariantsTest : public SettingsTest {
protected:
  // The object stays inactive until mode and content are set, so that the component is enabled
  // with its final values.
  Version* makeVersion(M mode, C content) {
    engine::GameObject* o = makeInactive("Version");
    auto* v = o->addComponent<Version>();
    v->mode = mode;
    v->content = content;
    o->setActive(true);
    return v;
  }
};

// A mask with every flag set except the one named.
VersionMask maskWithout(bool VersionMask::*flag) {
  VersionMask m;
  // A null member pointer must not be applied to the mask; it stands for the default mask, with
  // nothing cleared.
  if (flag) m.*flag = false;
  return m;
}

// A mask passes when the flags for the current mode, the current edition and Android are set
// together. Clearing a flag that does not describe the build changes nothing: for a FULL build in
// DEBUG, clearing lite still passes, while clearing full or debug fails.
TEST_F(VersionVariantsTest, VersionMaskDecisionsAcrossModesAndEditions) {
  struct Case {
    M mode;
    C content;
    bool VersionMask::*cleared;  // null: all flags default
    bool expected;
  };
  const Case cases[] = {
      {M::DEBUG, C::FULL, nullptr, true},
      {M::PRODUCTION, C::LITE, nullptr, true},
      {M::BETA, C::FULL, &VersionMask::beta, false},
      {M::BETA, C::FULL, &VersionMask::alpha, true},
      {M::DEBUG, C::FULL, &VersionMask::debug, false},
      {M::ALPHA, C::LITE, &VersionMask::alpha, false},
      {M::USER_TESTING, C::FULL, &VersionMask::userTesting, false},
      {M::PRODUCTION, C::FULL, &VersionMask::production, false},
      {M::PRODUCTION, C::FULL, &VersionMask::debug, true},
      {M::DEBUG, C::FULL, &VersionMask::lite, true},
      {M::DEBUG, C::FULL, &VersionMask::full, false},
      {M::DEBUG, C::LITE, &VersionMask::lite, false},
      {M::DEBUG, C::LITE, &VersionMask::full, true},
      {M::PRODUCTION, C::FULL, &VersionMask::android, false},
      {M::DEBUG, C::LITE, &VersionMask::android, false},
      // The other platforms' flags are kept but never read here.
      {M::PRODUCTION, C::FULL, &VersionMask::iOs, true},
      {M::PRODUCTION, C::FULL, &VersionMask::webGl, true},
  };
  // One Version serves the whole table, since each isActive() call reads its fields afresh.
  Version* v = makeVersion(M::DEBUG, C::FULL);
  for (const Case& c : cases) {
    v->mode = c.mode;
    v->content = c.content;
    EXPECT_EQ(maskWithout(c.cleared).isActive(), c.expected)
        << "mode " << static_cast<int>(c.mode) << " content " << static_cast<int>(c.content);
  }
}

// The default mask has its flags set, so a refusal here can come only from a value that matches no
// flag.
TEST_F(VersionVariantsTest, ModeOrEditionOutsideTheListIsInactive) {
  Version* v = makeVersion(M::DEBUG, C::FULL);
  v->mode = static_cast<M>(7);
  EXPECT_FALSE(VersionMask().isActive());
  // Back to a listed mode, so that the next refusal is due to the edition alone.
  v->mode = M::DEBUG;
  v->content = static_cast<C>(2);
  EXPECT_FALSE(VersionMask().isActive());
}

TEST_F(VersionVariantsTest, WithoutVersionTheAndroidFlagAloneDecides) {
  // The rest of the test depends on this: a Version left alive by another test would bring the
  // mode and edition flags back into play.
  ASSERT_FALSE(Version::hasInstance());
  VersionMask m;
  // The flags for mode and edition are cleared and android keeps its default, so the mask can pass
  // only if the cleared ones are skipped.
  m.debug = m.alpha = m.beta = m.userTesting = m.production = m.lite = m.full = false;
  EXPECT_TRUE(m.isActive());
  m.android = false;
  EXPECT_FALSE(m.isActive());
}

TEST_F(VersionVariantsTest, DefaultsAndNames) {
  Version* v = makeVersion(M::DEBUG, C::FULL);
  // Built directly, without a game object, to see the defaults untouched; constructing it also
  // replaces the one made above as the current instance.
  Version fresh;
  EXPECT_EQ(fresh._mode(), M::DEBUG);
  EXPECT_EQ(fresh._content(), C::FULL);
  EXPECT_EQ(Version::i(), &fresh);  // the last one constructed wins
  (void)v;
  EXPECT_EQ(Version::modeName(M::USER_TESTING), "USER_TESTING");
  EXPECT_EQ(Version::contentName(C::LITE), "LITE");
  // A mode outside the list gives an empty name, not a failure.
  EXPECT_EQ(Version::modeName(static_cast<M>(9)), "");
}

TEST_F(VersionVariantsTest, DebugToolsOnlyInDebugAndAlphaBuilds) {
  EXPECT_FALSE(Version::debugToolsAllowed());  // no Version at all
  Version* v = makeVersion(M::DEBUG, C::FULL);
  struct Case {
    M mode;
    bool allowed;
  };
  const Case cases[] = {{M::DEBUG, true}, {M::ALPHA, true}, {M::BETA, false}, {M::USER_TESTING, false},
                        {M::PRODUCTION, false}};
  for (const Case& c : cases) {
    v->mode = c.mode;
    EXPECT_EQ(Version::debugToolsAllowed(), c.allowed) << static_cast<int>(c.mode);
  }
}

// Two setups: an activator without a target, which acts on its own object, and one with a target,
// which leaves its own object on.
TEST_F(VersionVariantsTest, VersionActivatorSwitchesOwnObjectOrTarget) {
  makeVersion(M::BETA, C::FULL);
  // Own object, mask failing: it switches itself off and remembers itself as the target.
  engine::GameObject* self = makeInactive("Self");
  auto* a = self->addComponent<VersionActivator>();
  // The mode is BETA, so clearing this single flag is enough to make the mask fail.
  a->activeIn.beta = false;
  self->setActive(true);
  EXPECT_FALSE(self->activeSelf());
  EXPECT_EQ(a->target.get(), self);

  // Another target follows the mask at every enable.
  engine::GameObject* target = engine::GameObject::create("Target");
  engine::GameObject* holder = makeInactive("Holder");
  auto* b = holder->addComponent<VersionActivator>();
  b->target = target;
  b->activeIn.beta = false;
  holder->setActive(true);
  EXPECT_FALSE(target->activeSelf());
  EXPECT_TRUE(holder->activeSelf());
  // The mask is applied on enabling, so the holder has to go off and on again for the changed flag
  // to count. The target then comes back, which shows that the activator can also switch on what
  // it switched off.
  holder->setActive(false);
  b->activeIn.beta = true;
  holder->setActive(true);
  EXPECT_TRUE(target->activeSelf());
}

// A limit of -1 is no limit, and both limits include their own level: from 21, level 21 passes and
// 20 does not; up to 28, level 28 passes and 29 does not. The mask must pass too, so 29 within 21
// to 30 is still off when android is cleared. No Version is made here, so that flag alone decides
// the mask.
TEST_F(VersionVariantsTest, AndroidVersionLimits) {
  struct Case {
    int over, under, level;
    bool maskOn;
    bool expected;
  };
  const Case cases[] = {
      {21, -1, 29, true, true},   {21, -1, 0, true, false},  {21, -1, 21, true, true},
      {21, -1, 20, true, false},  {-1, 28, 28, true, true},  {-1, 28, 29, true, false},
      {-1, -1, 0, true, true},    {-1, -1, 29, false, false}, {21, 30, 29, false, false},
      {21, 30, 25, true, true},
  };
  for (const Case& c : cases) {
    // Set before the gate is enabled, because the level is judged at that moment.
    device.sdkLevel = c.level;
    engine::GameObject* o = makeInactive("Gate");
    auto* g = o->addComponent<ActivateBasedOnAndroidVersion>();
    g->activateOverOrSameLimit = c.over;
    g->activateUnderOrSameLimit = c.under;
    g->activeIn.android = c.maskOn;
    o->setActive(true);
    EXPECT_EQ(o->activeSelf(), c.expected) << c.over << " " << c.under << " at " << c.level;
    engine::Object::destroyImmediate(o);
  }
}

// Level 10 is below 21, so the range fails while the default mask passes. The two results land on
// different objects: the mask keeps the target on, and the range switches off the gate's own
// object.
TEST_F(VersionVariantsTest, AndroidRangeActsOnOwnObjectEvenWithAnotherTarget) {
  device.sdkLevel = 10;
  engine::GameObject* target = engine::GameObject::create("Target");
  engine::GameObject* o = makeInactive("Gate");
  auto* g = o->addComponent<ActivateBasedOnAndroidVersion>();
  g->target = target;
  g->activateOverOrSameLimit = 21;
  o->setActive(true);
  EXPECT_TRUE(target->activeSelf());
  EXPECT_FALSE(o->activeSelf());
}

TEST_F(VersionVariantsTest, SetVersionNumberFillsTheTemplate) {
  struct Case {
    std::string templ, expected;
  };
  const Case cases[] = {
      {"V${version}", std::string("V") + BundleVersion::version},
      {"Build ${version} (beta)", std::string("Build ") + BundleVersion::version + " (beta)"},
      {"no placeholder", "no placeholder"},
  };
  for (const Case& c : cases) {
    engine::GameObject* o = engine::GameObject::create("Label");
    auto* text = o->addComponent<engine::Text>();
    auto* s = o->addComponent<SetVersionNumber>();
    s->setTo = text;
    s->templateText = c.templ;
    // The component is added to an active object before its fields are set, so the text is checked
    // only after a frame has run with them in place.
    frames(1);
    EXPECT_EQ(text->text(), c.expected);
    engine::Object::destroyImmediate(o);
  }
}

}  // namespace
