#include "support/LayoutCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <sstream>

#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasWalk.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "ui/MessageBox.h"
#include "ui/ModalDialogs.h"
#include "ui/Overlay.h"
#include "ui/UIScreen.h"
#include "ui/marks/FlyingMark.h"

using namespace engine;

namespace layoutcheck {

namespace {

// Overlaps and overruns below this many screen pixels are rounding.
constexpr float kSlack = 1.0f;

struct Element {
  enum class Kind { Text, Button, Picture } kind;
  GameObject* object = nullptr;
  Rect rect;  // screen pixels, bottom-left origin: a text's ink, a rectangle otherwise; clipped
  int order = 0;
};

struct Cover {
  GameObject* object = nullptr;
  int order = -1;
};

template <class T>
bool hasEnabled(const GameObject* o) {
  for (auto& c : o->components())
    if (auto* t = dynamic_cast<T*>(c.get()); t && t->enabled()) return true;
  return false;
}

bool isButton(const GameObject* o) { return hasEnabled<Button>(o) || hasEnabled<Toggle>(o); }

template <class T>
const GameObject* nearestWith(const GameObject* o) {
  for (const GameObject* g = o; g; g = g->parent())
    if (g->getComponent<T>()) return g;
  return nullptr;
}

// What the element is part of: the button it lies on, else the outermost of the texts it
// lies in (a value written into its caption's text).
const GameObject* groupOf(const GameObject* o) {
  for (const GameObject* g = o; g; g = g->parent())
    if (isButton(g)) return g;
  // Marks in flight stream together: one flight.
  if (const GameObject* mark = nearestWith<FlyingMark>(o)) return mark->parent() ? mark->parent() : mark;
  const GameObject* top = o;
  for (const GameObject* g = o->parent(); g && g->getComponent<Text>(); g = g->parent()) top = g;
  return top;
}

bool within(const GameObject* o, const GameObject* root) {
  for (const GameObject* g = o; g; g = g->parent())
    if (g == root) return true;
  return false;
}

// An overlay and what lies on it may overlap what lies on the overlay's parent; marks fly to
// their counters over the screen, and only an open dialog is in their way.
bool overlapIsMeant(const GameObject* a, const GameObject* b) {
  for (int pass = 0; pass < 2; ++pass) {
    if (nearestWith<FlyingMark>(a) && !nearestWith<ModalDialog>(b)) return true;
    for (const GameObject* g = a; g; g = g->parent())
      if (g->getComponent<Overlay>() && g->parent() && within(b, g->parent()) && !within(b, g)) return true;
    std::swap(a, b);
  }
  return false;
}

Rect screenRectOf(const Graphic* graphic, Rect local) {
  const Matrix4x4& m = graphic->transform()->localToWorldMatrix();
  const Canvas* canvas = Canvas::findFor(graphic->gameObject());
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (Vector2 corner : {local.min(), local.max(), Vector2{local.xMin(), local.yMax()}, Vector2{local.xMax(), local.yMin()}}) {
    Vector3 w = m.multiplyPoint3x4(Vector3(corner.x, corner.y, 0));
    Vector2 s = canvas ? canvas->worldToScreen(w) : Vector2{w.x, w.y};
    x0 = std::min(x0, s.x);
    y0 = std::min(y0, s.y);
    x1 = std::max(x1, s.x);
    y1 = std::max(y1, s.y);
  }
  return Rect::minMaxRect(x0, y0, x1, y1);
}

Rect intersection(const Rect& a, const Rect& b) {
  float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
  float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  return Rect::minMaxRect(x0, y0, std::max(x0, x1), std::max(y0, y1));
}

bool overlap(const Rect& a, const Rect& b) {
  Rect i = intersection(a, b);
  return i.width > kSlack && i.height > kSlack;
}

// "x 95..195, y 830..862" from the top left of the screen.
std::string describe(const Rect& r) {
  const float h = float(Screen::height());
  char buf[96];
  std::snprintf(buf, sizeof buf, "x %.0f..%.0f, y %.0f..%.0f", r.xMin(), r.xMax(), h - r.yMax(), h - r.yMin());
  return buf;
}

std::string name(const Element& e) {
  std::string out = e.object->path();
  if (e.kind == Element::Kind::Text)
    if (auto* t = e.object->getComponent<Text>()) {
      out += " \"";
      for (char c : t->text()) out += c == '\n' ? std::string("\\n") : std::string(1, c);
      out += "\"";
    }
  return out + " [" + describe(e.rect) + "]";
}

// The lines of a text that do not fit its rectangle, or "".
std::string cutOf(const Text& text) {
  const Text::Block b = text.block();
  const Rect r = text.drawRect();
  const float slack = kSlack / std::max(0.01f, text.canvas() ? text.canvas()->rootCanvas()->scaleFactor() : 1.0f);
  std::ostringstream why;
  if (b.shown < b.lines.size()) {
    why << "drops the lines";
    for (size_t i = b.shown; i < b.lines.size(); ++i) why << " \"" << b.lines[i] << "\"";
    why << " (" << b.lines.size() << " lines of " << b.height << " in " << r.height << ")";
    return why.str();
  }
  for (size_t i = 0; i < b.lines.size(); ++i)
    if (b.widths[i] > r.width + slack) {
      why << "runs over its width: \"" << b.lines[i] << "\" is " << b.widths[i] << " wide in " << r.width;
      return why.str();
    }
  if (b.shownHeight > r.height + slack) {
    why << "runs over its height: " << b.lines.size() << " lines of " << b.shownHeight << " in " << r.height;
    return why.str();
  }
  // A word that the wrap had to break between its letters.
  std::istringstream words(text.text());
  std::string word;
  for (const std::string& line : b.lines) {
    std::istringstream parts(line);
    std::string part;
    while (parts >> part) {
      if (!(words >> word)) return "";
      if (part != word) {
        why << "breaks the word \"" << word << "\" at \"" << part << "\"";
        return why.str();
      }
    }
  }
  return "";
}

// The box of the pixels the text draws, from its rendered lines: line spacing and the empty
// room above and below the letters are no part of it.
std::optional<Rect> inkOf(const Text& text) {
  std::shared_ptr<Texture> texture = text.mainTexture();
  if (!texture) return std::nullopt;
  const int w = texture->width(), h = texture->height();
  const auto& px = texture->pixels();
  int x0 = w, y0 = h, x1 = -1, y1 = -1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (px[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3] > 24) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
  if (x1 < 0) return std::nullopt;
  const Canvas* canvas = text.canvas();
  const Canvas* root = canvas ? canvas->rootCanvas() : nullptr;
  const float scale = root && root->renderMode != RenderMode::WorldSpace ? root->scaleFactor() : 1.0f;
  // Placed as the text places its block; the texture's first row is the top line.
  const Rect r = text.drawRect();
  const Vector2 a = textAnchorFraction(text.alignment);
  const float bx = r.xMin() + (r.width - float(w) / scale) * a.x;
  const float by = r.yMin() + (r.height - float(h) / scale) * a.y;
  return screenRectOf(&text, Rect::minMaxRect(bx + float(x0) / scale, by + float(h - 1 - y1) / scale,
                                              bx + float(x1 + 1) / scale, by + float(h - y0) / scale));
}

std::vector<Canvas*> screenCanvases() {
  std::vector<Canvas*> out;
  for (Canvas* c : Canvas::enabledCanvases())
    if (c->drawsItself() && c->rootCanvas()->renderMode != RenderMode::WorldSpace && c->gameObject()->activeInHierarchy())
      out.push_back(c);
  // The draw order: sorting layer, then order; the enable order among equals.
  std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
    if (a->sortingLayerValue() != b->sortingLayerValue()) return a->sortingLayerValue() < b->sortingLayerValue();
    return a->sortingOrder < b->sortingOrder;
  });
  return out;
}

}  // namespace

std::vector<std::string> faults(const std::string& screen) {
  std::vector<std::string> out;
  auto fault = [&](const std::string& what) { out.push_back(screen + ": " + what); };
  const Rect screenRect(0, 0, float(Screen::width()), float(Screen::height()));

  std::vector<Element> elements;
  Cover cover;
  int order = 0;
  for (Canvas* canvas : screenCanvases()) {
    CanvasWalk::visit(canvas, [&](const GraphicVisit& v) {
      Graphic* g = v.graphic;
      const float alpha = v.alpha * g->color().a * g->tint().a;
      if (!v.visible || alpha <= 0.01f) return;
      GameObject* o = g->gameObject();
      const int at = order++;
      auto* text = dynamic_cast<Text*>(g);
      if (text) {
        std::string t = text->text();
        if (t.find_first_not_of(" \n\t") == std::string::npos) return;
      }
      std::optional<Rect> ink = text ? inkOf(*text) : std::nullopt;
      if (text && !ink) return;
      Rect rect = text ? *ink : screenRectOf(g, g->drawRect());
      if (v.clip) rect = intersection(rect, *v.clip);
      if (rect.width <= 0 || rect.height <= 0 || !overlap(rect, screenRect)) return;
      if (!text && alpha >= 0.5f && rect.xMin() <= kSlack && rect.yMin() <= kSlack &&
          rect.xMax() >= screenRect.xMax() - kSlack && rect.yMax() >= screenRect.yMax() - kSlack) {
        cover = Cover{o, at};
        return;
      }
      if (text) {
        elements.push_back({Element::Kind::Text, o, rect, at});
        if (std::string cut = cutOf(*text); !cut.empty()) fault(name(elements.back()) + " " + cut);
      } else {
        elements.push_back({isButton(o) ? Element::Kind::Button : Element::Kind::Picture, o, rect, at});
      }
    });
  }

  std::vector<const Element*> front, pictures;
  for (const Element& e : elements) {
    // A picture on a button (its icon, a tag) stands for the button as the button does.
    if (e.kind == Element::Kind::Picture && !isButton(groupOf(e.object))) {
      if (e.order > cover.order) pictures.push_back(&e);
    } else if (e.order > cover.order) {
      front.push_back(&e);
      const Rect seen = intersection(e.rect, screenRect);
      if (!nearestWith<FlyingMark>(e.object) &&
          (seen.width < e.rect.width - kSlack || seen.height < e.rect.height - kSlack))
        fault(name(e) + " runs off the screen");
    } else if (!nearestWith<UIScreen>(e.object) && !nearestWith<ModalDialog>(e.object)) {
      fault(name(e) + " stays on screen behind " + cover.object->path() + ", outside any screen or dialog");
    }
  }
  for (size_t i = 0; i < front.size(); ++i)
    for (size_t j = i + 1; j < front.size(); ++j) {
      const Element& a = *front[i];
      const Element& b = *front[j];
      if (groupOf(a.object) == groupOf(b.object) || !overlap(a.rect, b.rect) || overlapIsMeant(a.object, b.object))
        continue;
      const bool aText = a.kind == Element::Kind::Text, bText = b.kind == Element::Kind::Text;
      if (aText != bText && (aText ? b : a).kind == Element::Kind::Button) {
        const Element& t = aText ? a : b;
        const Element& button = aText ? b : a;
        fault(name(t) + " is drawn over the button " + name(button));
      } else {
        fault(name(a) + " overlaps " + name(b));
      }
    }

  // A picture drawn after a text hides it, unless it is part of the text.
  for (const Element* t : front) {
    if (t->kind != Element::Kind::Text) continue;
    for (const Element* p : pictures) {
      if (p->order < t->order || groupOf(p->object) == groupOf(t->object) || !overlap(t->rect, p->rect) ||
          overlapIsMeant(t->object, p->object))
        continue;
      fault(name(*t) + " is covered by " + name(*p));
    }
  }

  // Dialogs in front: one asked over another (a price the offer cannot pay) leaves that one
  // dimmed behind the backdrop, which is meant.
  std::vector<const GameObject*> dialogs;
  for (const Element& e : elements)
    if (const GameObject* d = e.order > cover.order ? nearestWith<ModalDialog>(e.object) : nullptr;
        d && std::find(dialogs.begin(), dialogs.end(), d) == dialogs.end())
      dialogs.push_back(d);
  if (dialogs.size() > 1) {
    std::string names;
    for (const GameObject* d : dialogs) names += (names.empty() ? "" : ", ") + d->path();
    fault("dialogs open at once: " + names);
  }

  for (MessageBox* box : findObjectsOfType<MessageBox>()) {
    if (!box->isActiveAndEnabled()) continue;
    auto shows = [](const Ref<Text>& t) {
      return t.get() && t->gameObject()->activeInHierarchy() && t->text().find_first_not_of(" \n") != std::string::npos;
    };
    if (!shows(box->title)) fault(box->gameObject()->path() + " is open without a title");
    if (!shows(box->content)) fault(box->gameObject()->path() + " is open without a text");
  }
  return out;
}

void expectClean(const std::string& screen) {
  for (const std::string& f : faults(screen)) ADD_FAILURE() << f;
}

}  // namespace layoutcheck
