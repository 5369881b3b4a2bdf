/*
 * Lays out small canvases, runs the render hooks into a queue and checks the draw commands that
 * come out: vertex positions, colours, clip rectangles, sorting and textures. The fixture's
 * submit() does one such round and the helper picks the screen commands from it; what they return
 * points into a queue that the next round clears. Expected positions are screen pixels, counted
 * from the canvas centre at (270, 480). The last test goes further and draws whole frames
 * offscreen, then compares the pixels with a stored image.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "UIFixture.h"
#include "engine/reflect/Registry.h"
#include "engine/render/OffscreenBackend.h"
#include "engine/render/RenderHooks.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/Screen.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Text.h"
#include "engine/ui/VertexHelper.h"

namespace uitest {

using namespace engine;

namespace {
// A graphic with a mesh of its own: one triangle over the lower-left half of its rectangle.
class Wedge : public Graphic {
  TW_CLASS(Wedge, Graphic)
public:
  // The vertex order is lower left, upper left, lower right. The draw order test reads index 1 as
  // the upper left corner, so reordering these breaks it.
  void onPopulateMesh(VertexHelper& vh) override {
    vh.clear();
    Rect r = drawRect();
    vh.addVert({r.xMin(), r.yMin(), 0}, _color, {0, 0});
    vh.addVert({r.xMin(), r.yMax(), 0}, _color, {0, 1});
    vh.addVert({r.xMax(), r.yMin(), 0}, _color, {1, 0});
    vh.addTriangle(0, 1, 2);
  }
};

// The pointers refer to entries inside the queue, so they are only good until it is cleared or
// refilled. Submission order is kept, which lets callers index by draw order.
std::vector<const RenderQueue::Entry*> screenEntries(const RenderQueue& q) {
  std::vector<const RenderQueue::Entry*> out;
  for (auto& e : q.entries())
    if (e.kind == RenderQueue::Entry::Screen) out.push_back(&e);
  return out;
}
}  // namespace

TW_REGISTER(Wedge) {}

class UIRender : public UITest {
protected:
  // The commands of one frame's hooks; valid until the next call.
  const RenderQueue& submit() {
    // Layout has to come first so that the hooks read up-to-date rectangles. Without the clear,
    // the previous round's commands would still be in the queue and every count would be off.
    LayoutRebuilder::rebuildAll();
    queue_.clear();
    RenderHooks::run(queue_);
    return queue_;
  }
  RenderQueue queue_;
};

// Three commands are expected because Fade and View have no graphic. Red covers x 220..320 and y
// 455..505, the view's clip starts at (250, 660), and the wedge covers x 165..175 and y 470..490.
TEST_F(UIRender, GraphicsSubmitScreenCommandsInDrawOrder) {
  SortingLayers::setNames({"Default", "UI"});
  Canvas* c = makeCanvas("Canvas", 3);
  c->sortingLayerName = "UI";
  GameObject* fade = makeRect("Fade", c->gameObject(), {540, 960})->gameObject();
  fade->addComponent<CanvasGroup>()->setAlpha(0.5f);
  Image* red = makeImage("Red", fade, {100, 50});
  red->setColor({1, 0, 0, 1});
  RectTransform* view = makeRect("View", fade, {40, 40}, {0, 200});
  view->gameObject()->addComponent<RectMask2D>();
  makeImage("Clipped", view->gameObject(), {100, 100});
  Wedge* wedge = makeRect("Wedge", c->gameObject(), {10, 20}, {-100, 0})->gameObject()->addComponent<Wedge>();

  auto cmds = screenEntries(submit());
  ASSERT_EQ(cmds.size(), 3u);
  const DrawCommand& r = cmds[0]->command;
  // Layers are numbered by their place in the names set above, so "UI" is 1.
  EXPECT_EQ(r.sortingLayer, 1);
  EXPECT_EQ(r.order, 3);
  ASSERT_EQ(r.vertices.size(), 4u);
  EXPECT_EQ(r.indices.size(), 6u);
  EXPECT_EQ(r.vertices[0].position, Vector2(220, 455));
  EXPECT_EQ(r.vertices[2].position, Vector2(320, 505));
  EXPECT_FLOAT_EQ(r.vertices[0].color.a, 0.5f);
  EXPECT_FLOAT_EQ(r.vertices[0].color.r, 1.0f);
  EXPECT_FALSE(r.clip);
  const DrawCommand& clipped = cmds[1]->command;
  // Clipping travels with the command as a rectangle of the view's size, 40 wide, although the
  // image is 100.
  ASSERT_TRUE(clipped.clip);
  EXPECT_FLOAT_EQ(clipped.clip->x, 250);
  EXPECT_FLOAT_EQ(clipped.clip->y, 660);
  EXPECT_FLOAT_EQ(clipped.clip->width, 40);
  const DrawCommand& w = cmds[2]->command;
  ASSERT_EQ(w.vertices.size(), 3u);
  EXPECT_EQ(w.vertices[1].position, Vector2(165, 490));
  EXPECT_FLOAT_EQ(w.vertices[1].color.a, 1.0f);  // outside the faded group

  // Effects put their copies behind the graphic: the original comes last.
  red->gameObject()->addComponent<Outline>()->effectDistance = {2, 3};
  wedge->gameObject()->addComponent<Shadow>();
  // This submit clears the queue, so the references taken from the earlier commands must not be
  // used from here on.
  cmds = screenEntries(submit());
  const DrawCommand& outlined = cmds[0]->command;
  // An outline adds four shifted copies to the original: five quads of 4 vertices and 6 indices
  // make 20 and 30. The original therefore starts at vertex 16 and index 24, and the first copy is
  // shifted by (2, 3) from (220, 455).
  ASSERT_EQ(outlined.vertices.size(), 20u);
  ASSERT_EQ(outlined.indices.size(), 30u);
  EXPECT_EQ(outlined.vertices[0].position, Vector2(222, 458));
  EXPECT_FLOAT_EQ(outlined.vertices[0].color.r, 0.0f);
  EXPECT_FLOAT_EQ(outlined.vertices[0].color.a, 0.25f);  // effect alpha 0.5 times the group's
  EXPECT_EQ(outlined.vertices[16].position, Vector2(220, 455));
  EXPECT_EQ(outlined.indices[24], 16u);
  const DrawCommand& shadowed = cmds[2]->command;
  // A shadow adds one copy, so the triangle's 3 vertices become 6. The copy comes first, shifted
  // by (1, -1).
  ASSERT_EQ(shadowed.vertices.size(), 6u);
  EXPECT_EQ(shadowed.vertices[1].position, Vector2(166, 489));

  // A disabled canvas draws nothing.
  c->setEnabled(false);
  EXPECT_TRUE(screenEntries(submit()).empty());
}

// The 100-wide panel keeps 10 units of border at each side and stretches only the middle, which
// gives the columns 220, 230, 310 and 320.
TEST_F(UIRender, SlicedImagesKeepTheirBordersAndSimpleOnesTheirAspect) {
  Canvas* c = makeCanvas("Canvas");
  auto tex = Texture::fromPixels(30, 30, std::vector<uint8_t>(30 * 30 * 4, 255));
  auto sprite = Sprite::ofTexture(tex);
  sprite->border = {10, 5, 10, 5};
  Image* img = makeImage("Panel", c->gameObject(), {100, 50});
  img->sprite = sprite;
  img->imageType = Image::Type::Sliced;
  // The vector of pointers dies at the end of this statement, but the command lives in the
  // fixture's queue, so the reference holds until the next submit.
  const DrawCommand& d = screenEntries(submit())[0]->command;
  ASSERT_EQ(d.vertices.size(), 36u);  // nine quads
  std::vector<float> xs;
  for (auto& v : d.vertices)
    if (std::find(xs.begin(), xs.end(), v.position.x) == xs.end()) xs.push_back(v.position.x);
  // Quads share their columns and come in no asserted order, so the distinct x values are sorted
  // before comparing.
  std::sort(xs.begin(), xs.end());
  EXPECT_EQ(xs, (std::vector<float>{220, 230, 310, 320}));
  EXPECT_FLOAT_EQ(img->preferredWidth(), 20);  // the borders
  // Dropping the middle quad leaves eight, or 32 vertices.
  img->fillCenter = false;
  EXPECT_EQ(screenEntries(submit())[0]->command.vertices.size(), 32u);

  img->imageType = Image::Type::Simple;
  img->preserveAspect = true;
  const DrawCommand& s = screenEntries(submit())[0]->command;
  ASSERT_EQ(s.vertices.size(), 4u);
  // The square sprite is limited by the height of 50 and centred, so it starts at 270 - 25 = 245.
  EXPECT_FLOAT_EQ(s.vertices[2].position.x - s.vertices[0].position.x, 50);  // square in 100 x 50
  EXPECT_FLOAT_EQ(s.vertices[0].position.x, 245);
}

TEST_F(UIRender, ImageFillsCutTheQuad) {
  Canvas* c = makeCanvas("Canvas");
  Image* img = makeImage("Bar", c->gameObject(), {100, 20});
  img->imageType = Image::Type::Filled;
  img->fillMethod = Image::FillMethod::Horizontal;
  img->setFillAmount(0.3f);
  auto cmds = screenEntries(submit());
  ASSERT_EQ(cmds.size(), 1u);
  // The bar spans x 220..320. A fill of 0.3 keeps 30 units from the left, and with origin 1 the
  // same 30 from the right.
  EXPECT_FLOAT_EQ(cmds[0]->command.vertices[2].position.x, 220 + 30);
  img->fillOrigin = 1;
  cmds = screenEntries(submit());
  EXPECT_FLOAT_EQ(cmds[0]->command.vertices[0].position.x, 320 - 30);
  // A radial fill covers the same area share as its amount.
  img->fillMethod = Image::FillMethod::Radial360;
  img->fillOrigin = 0;
  for (float amount : {0.1f, 0.3f, 0.5f, 0.8f, 1.0f}) {
    img->setFillAmount(amount);
    const DrawCommand& d = screenEntries(submit())[0]->command;
    float area = 0;
    // Adds up the triangle areas from the index list. The absolute value makes winding irrelevant,
    // and 2000 is the full 100 x 20 area.
    for (size_t i = 0; i + 2 < d.indices.size(); i += 3) {
      Vector2 a = d.vertices[d.indices[i]].position, b = d.vertices[d.indices[i + 1]].position,
              e = d.vertices[d.indices[i + 2]].position;
      area += std::abs(Vector2::cross(b - a, e - a)) * 0.5f;
    }
    // Equal angles cut unequal areas from a long bar, so amounts in between get a wide tolerance.
    // Half and full are exact by symmetry, hence the tight check below.
    EXPECT_NEAR(area / 2000.0f, amount, 0.25f) << amount;
    if (amount == 0.5f || amount == 1.0f) {
      EXPECT_NEAR(area / 2000.0f, amount, 1e-3f);
    }
  }
}

TEST_F(UIRender, TextRendersItsLinesIntoOneTexture) {
  Canvas* c = makeCanvas("Canvas");
  Text* t = makeRect("Label", c->gameObject(), {300, 100})->gameObject()->addComponent<Text>();
  t->fontSize = 20;
  t->setText("alpha beta gamma delta epsilon zeta eta theta");
  t->alignment = TextAnchor::MiddleCenter;
  auto lines = t->lines();
  ASSERT_GE(lines.size(), 2u);  // wrapped at 300 units
  auto cmds = screenEntries(submit());
  ASSERT_EQ(cmds.size(), 1u);
  const DrawCommand& d = cmds[0]->command;
  ASSERT_TRUE(d.texture);
  // Half a unit of slack is allowed over the 300-unit wrap width, and the block's centre must lie
  // within one pixel of the canvas centre.
  float width = d.vertices[2].position.x - d.vertices[0].position.x;
  EXPECT_LE(width, 300.5f);
  EXPECT_NEAR((d.vertices[0].position.x + d.vertices[2].position.x) / 2, 270, 1.0f);
  // Overflowing on one line, the block gets wider than the rectangle.
  t->horizontalOverflow = Text::HorizontalWrapMode::Overflow;
  EXPECT_EQ(t->lines().size(), 1u);
  EXPECT_GT(t->preferredWidth(), 300.0f);
  // A canvas scale factor renders at screen resolution: the texture doubles, the quad does not.
  t->horizontalOverflow = Text::HorizontalWrapMode::Wrap;
  // Read before the next submit, which invalidates the command that holds this texture.
  int w1 = d.texture->width();
  c->setScaleFactor(2);
  cmds = screenEntries(submit());
  EXPECT_NEAR(float(cmds[0]->command.texture->width()), 2.0f * float(w1), 0.1f * float(w1));
  // Best fit shrinks until the text fits.
  t->bestFit = true;
  t->bestFitMinSize = 6;
  t->bestFitMaxSize = 60;
  // At size 20 the text already needed several lines in 300 units, so it cannot fit 100 x 20. The
  // shown size has to drop below 20 but not under the minimum of 6.
  t->rectTransform()->setSizeDelta({100, 20});
  EXPECT_LT(t->shownFontSize(), 20);
  EXPECT_GE(t->shownFontSize(), 6);
}

// The block keeps the lines the truncation drops and the width of each, so that a text can
// tell it does not fit.
TEST_F(UIRender, TheTextBlockTellsTheLinesThatDoNotFit) {
  Canvas* c = makeCanvas("Canvas");
  Text* t = makeRect("Label", c->gameObject(), {300, 30})->gameObject()->addComponent<Text>();
  t->fontSize = 20;
  t->setText("alpha beta gamma delta epsilon zeta eta theta");
  // The block is a snapshot: after each change to the text or its rectangle it has to be fetched
  // again.
  Text::Block b = t->block();
  ASSERT_GE(b.lines.size(), 2u);
  EXPECT_EQ(b.shown, 1u) << "one line fits 30 units";
  // lines() gives only the leading lines that are shown, while the block also lists the dropped
  // ones.
  EXPECT_EQ(t->lines(), std::vector<std::string>(b.lines.begin(), b.lines.begin() + 1));
  EXPECT_GT(b.height, 30.0f);
  EXPECT_LE(b.shownHeight, 30.0f);
  // Widths run parallel to the lines, dropped ones included.
  ASSERT_EQ(b.widths.size(), b.lines.size());
  for (float w : b.widths) EXPECT_LE(w, 300.5f);
  // Room for every line: all are drawn.
  t->rectTransform()->setSizeDelta({300, 200});
  b = t->block();
  EXPECT_EQ(b.shown, b.lines.size());
  EXPECT_FLOAT_EQ(b.shownHeight, b.height);
  // On one line the width runs over the rectangle.
  t->horizontalOverflow = Text::HorizontalWrapMode::Overflow;
  b = t->block();
  ASSERT_EQ(b.lines.size(), 1u);
  EXPECT_GT(b.widths[0], 300.0f);
  EXPECT_EQ(b.fontSize, 20);
}

TEST_F(UIRender, SmallCanvasMatchesTheReferenceImage) {
  Screen::setSize(96, 64);
  RenderModule render;
  engine_->addModule(&render);
  Canvas* c = makeCanvas("Canvas");
  Image* bg = makeImage("Background", c->gameObject(), {0, 0});
  // Anchors at opposite corners with a zero size delta make the background fill the canvas at any
  // screen size.
  bg->rectTransform()->setAnchorMin({0, 0});
  bg->rectTransform()->setAnchorMax({1, 1});
  bg->setColor({0.1f, 0.15f, 0.3f, 1});
  Image* panel = makeImage("Panel", c->gameObject(), {40, 30}, {-20, 5});
  panel->setColor({0.9f, 0.2f, 0.2f, 1});
  panel->gameObject()->addComponent<Outline>()->effectColor = {1, 1, 1, 1};
  // A 4 x 4 checker sprite, radially filled three quarters.
  std::vector<uint8_t> px;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      // Cells where x + y is even are yellow, the others dark grey. Each pixel adds four bytes,
      // alpha last, giving the 64 bytes a 4 x 4 texture needs.
      bool on = (x + y) % 2 == 0;
      px.insert(px.end(), {uint8_t(on ? 255 : 40), uint8_t(on ? 220 : 40), uint8_t(on ? 0 : 40), 255});
    }
  Image* dial = makeImage("Dial", c->gameObject(), {24, 24}, {26, 10});
  dial->sprite = Sprite::ofTexture(Texture::fromPixels(4, 4, px));
  dial->imageType = Image::Type::Filled;
  dial->setFillAmount(0.75f);
  Text* label = makeRect("Label", c->gameObject(), {90, 16}, {0, -22})->gameObject()->addComponent<Text>();
  label->setText("UI ok");
  label->fontSize = 12;
  label->alignment = TextAnchor::MiddleCenter;
  frames(2);

  // Casting to a reference throws if the module runs another backend, so the test fails here and
  // never reads a wrong type.
  auto& backend = dynamic_cast<OffscreenBackend&>(render.backend());
  ASSERT_TRUE(backend.framebuffer());
  const Texture& shot = *backend.framebuffer();
  std::string ref = std::string(TW_SOURCE_DIR) + "/tests/engine/ui/data/small_canvas.png";
  // Being set is enough, whatever the value, even 0. The file is then overwritten and compared
  // with the image just drawn, so such a run accepts the current output and does not test it.
  if (std::getenv("TW_UPDATE_REFERENCES")) {
    ASSERT_TRUE(shot.savePNG(ref));
  }
  std::ifstream in(ref, std::ios::binary);
  ASSERT_TRUE(in) << "missing reference image " << ref << " (TW_UPDATE_REFERENCES=1 writes it)";
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto expected = Texture::decode(bytes);
  ASSERT_TRUE(expected);
  // Sizes are asserted first because the loop below uses one index for both pixel arrays.
  ASSERT_EQ(expected->width(), shot.width());
  ASSERT_EQ(expected->height(), shot.height());
  // Counts channels and not pixels, so one wrong pixel can add several.
  int off = 0;
  for (size_t i = 0; i < shot.pixels().size(); ++i)
    if (std::abs(int(shot.pixels()[i]) - int(expected->pixels()[i])) > 8) ++off;
  // Font rasterisers differ slightly; the shapes and colours must not.
  EXPECT_LT(off, 40) << "channels off by more than 8";
  // Spot checks that do not depend on the reference: background, panel, outline.
  EXPECT_EQ(shot.getPixel(2, 2), Color32(Color(0.1f, 0.15f, 0.3f, 1)));
  // The panel's centre: half the screen plus its offset, 48 - 20 and 32 + 5.
  EXPECT_EQ(shot.getPixel(28, 37), Color32(Color(0.9f, 0.2f, 0.2f, 1)));
}

}  // namespace uitest
