#pragma once
// The bad-word test of typed text (the message box's input). The game has no word list, so
// nothing is filtered; a list would be given here.
#include <string>

#include "engine/reflect/Class.h"
#include "framework/core/Singleton.h"

class WordFilter : public SingletonBehaviour<WordFilter> {
  TW_CLASS(WordFilter, engine::Behaviour)
public:
  // Whether the text holds a word of the list.
  virtual bool containsBadWords(const std::string& text) const;
  // The text with listed words replaced into `filtered`; true when anything was replaced.
  virtual bool filterString(const std::string& from, std::string& filtered) const;
};
