#pragma once
// A data component holding small stored values: its document is a flat object with one key per
// value, read through a typed accessor. The accessor is rebuilt over the current document at
// creation, after every local write and whenever an external load replaced the document.
#include <memory>

#include "framework/data/JSONComponent.h"
#include "framework/data/JSONParamizer.h"

class PrefsBundleStatic : public JSONComponent {
  TW_CLASS(PrefsBundleStatic, JSONComponent)
public:
  // Bundles read their document at creation unless the scene says otherwise.
  PrefsBundleStatic();

  // The accessor over the document; null before creation.
  std::unique_ptr<JSONParamizer> prefs;

  JSONParamizer* _prefs() const { return prefs.get(); }
  // A new accessor over the current document (listeners of the old one are dropped).
  void updateParamizer();

  void writeToLocalStorage() override;
  void loadFromExternalStorage(bool forceOverwrite) override;
  void awake() override;

protected:
  void documentReplaced() override { updateParamizer(); }
};
