#pragma once
// Base of everything a canvas draws: a colour, whether it takes pointer events, and the mesh
// it builds in its rectangle (a subclass overrides onPopulateMesh for a mesh of its own; mesh
// modifiers on the object, such as Shadow and Outline, then change it). Controls tint it
// with cross-fades that are not part of its saved colour.
#include <memory>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/VertexHelper.h"

namespace engine {

class Texture;

class Graphic : public UIBehaviour {
  TW_CLASS(Graphic, UIBehaviour)
public:
  bool raycastTarget = true;  // takes pointer events

  Color color() const { return _color; }
  void setColor(Color c) { _color = c; }

  // The texture the mesh samples; null draws plain colour.
  virtual std::shared_ptr<Texture> mainTexture() const { return nullptr; }
  // Fills `vh` with the mesh in local space. The default is one quad over the rectangle.
  virtual void onPopulateMesh(VertexHelper& vh);
  // The full mesh: onPopulateMesh, then each enabled mesh modifier of the object in order.
  void buildMesh(VertexHelper& vh);
  // Sizes the rectangle to the content's own size (a sprite's, a texture's); false if none.
  virtual bool setNativeSize() { return false; }

  // Tints towards `target` over `duration` seconds (0: at once); rgb only unless useAlpha.
  void crossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha);
  // Fades the tint's alpha.
  void crossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
  // The tint now (white when never faded).
  Color tint() const;

  // Whether the screen point lies on the graphic's rectangle (the canvas decides the
  // projection) and the graphic accepts it there.
  bool raycast(Vector2 screenPoint) const;
  // Whether a point inside the rectangle counts as a hit; subclasses may refuse some (holes).
  virtual bool isRaycastLocationValid(Vector2 screenPoint) const { return true; }
  // The rectangle the mesh fills.
  Rect drawRect() const;

protected:
  Color _color = Color::white();

private:
  Color _tintFrom = Color::white();
  Color _tintTo = Color::white();
  double _fadeStart = 0;
  float _fadeDuration = 0;
  bool _fadeUnscaled = true;
};

}  // namespace engine
