#pragma once
// Named in-game destinations: each record pairs an id with actions set in the scene (open the
// store, the wardrobe, ...). Server news and the program's --open-url option reach them by id.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/reflect/Class.h"
#include "framework/core/Singleton.h"

class DeepLinkManager : public SingletonBehaviour<DeepLinkManager> {
  TW_CLASS(DeepLinkManager, engine::Behaviour)
public:
  class DeepLink {
    TW_CLASS(DeepLink, void)
  public:
    std::string id;
    engine::Event<> actions;

    virtual ~DeepLink() = default;
  };

  // Several records may share an id.
  std::vector<DeepLink> deepLinks;

  // Runs the actions of every record with this id, in list order; an unknown id does nothing
  // and answers false.
  bool gotoDeepLink(const std::string& id);

  // The id in a "tumblewisp://<id>" address (scheme in any letter case, one trailing "/"
  // allowed); empty when the address is not one, or the id is empty, longer than 64
  // characters or holds others than letters, digits, "_", "-" and ".".
  static std::string idFromAddress(std::string_view address);
};
