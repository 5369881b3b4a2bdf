/*
 * SetUp builds an engine, a scene, the services and a complete message box by hand, wiring each
 * reference a scene file would normally fill. Tests then open views made by makeView, whose
 * listener logs every result together with the title on screen at that moment. Time moves only
 * when frames() steps the engine.
 */
#include "MessageBoxFixture.h"

#include "engine/ui/RectTransform.h"

using namespace engine;

namespace mboxtest {

Text* MessageBoxTest::makeText(const std::string& name, GameObject* parent) {
  GameObject* go = GameObject::create(name, parent);
  go->addComponent<RectTransform>();
  return go->addComponent<Text>();
}

void MessageBoxTest::SetUp() {
  engine_ = std::make_unique<Engine>();
  SceneManager::createScene("MessageBoxTest");
  // The services get a pointer to the fixture's own recorder, which therefore has to outlive their
  // use of it.
  ServiceSet set;
  set.analytics = &analytics;
  Services::install(set);
  GameObject::create("Analytics")->addComponent<Analytics>();

  GameObject* root = GameObject::create("MessageBox");
  root->addComponent<RectTransform>();
  box = root->addComponent<MessageBox>();
  box->title = Ref<Text>(makeText("Title", root));
  box->content = Ref<Text>(makeText("Content", root));
  box->smallContent = Ref<Text>(makeText("Small", root));
  box->valueDisplay = Ref<Text>(makeText("Amount", root));

  GameObject* rows = GameObject::create("Rows", root);
  rows->addComponent<RectTransform>();
  box->modeSwitch = Ref<GameObject>(rows);
  auto row = [&](const char* name) {
    GameObject* r = GameObject::create(name, rows);
    // The delayed-buttons test expects this exact size on the spacer that holds the place of a
    // hidden row.
    r->addComponent<RectTransform>()->setSizeDelta({320, 60});
    return Ref<GameObject>(r);
  };
  box->okRoot = row("Ok");
  box->okCancelRoot = row("OkCancel");
  box->yesNoRoot = row("YesNo");
  box->inputRoot = row("Input");
  box->customRoot = row("Custom");
  for (int i = 0; i < 3; ++i) {
    GameObject* button = GameObject::create("Button" + std::to_string(i), box->customRoot.get());
    makeText("Label", button);
    box->customButtons.push_back(Ref<GameObject>(button));
  }

  GameObject* fieldRoot = GameObject::create("InputFieldRoot", root);
  box->inputfieldRoot = Ref<GameObject>(fieldRoot);
  GameObject* field = GameObject::create("Field", fieldRoot);
  field->addComponent<RectTransform>();
  box->input = Ref<InputField>(field->addComponent<InputField>());

  GameObject* toggleRoot = GameObject::create("ToggleRoot", root);
  box->toggleButtonRoot = Ref<GameObject>(toggleRoot);
  GameObject* toggle = GameObject::create("Toggle", toggleRoot);
  toggle->addComponent<RectTransform>();
  box->toggleButton = Ref<Toggle>(toggle->addComponent<Toggle>());
  box->toggleButtonInfo = Ref<Text>(makeText("ToggleInfo", toggleRoot));

  box->closeXRoot = Ref<GameObject>(GameObject::create("CloseX", root));

  GameObject* slider = GameObject::create("DelaySlider", root);
  slider->addComponent<RectTransform>();
  box->showButtonsDelaySlider = Ref<Slider>(slider->addComponent<Slider>());

  for (int i = 0; i < 5; ++i) box->moodRoots[i] = Ref<GameObject>(GameObject::create("Mood" + std::to_string(i), root));
  // The box starts closed; opening a view is what activates it.
  root->setActive(false);
  frames(1);
}

void MessageBoxTest::TearDown() {
  // The engine goes first, so objects being torn down still find the services. Installing an empty
  // set afterwards drops the pointer to this fixture's recorder.
  engine_.reset();
  Services::install({});
}

void MessageBoxTest::frames(int n) {
  for (int i = 0; i < n; ++i) engine_->step();
}

MessageBoxView MessageBoxTest::makeView(const std::string& title, MessageBox::Type type) {
  MessageBoxView view;
  view.title = title;
  view.boxType = type;
  // The title is captured by value because the listener often runs after the view and the argument
  // are gone, as with makeView("B").open().
  view.setCallback([this, title](MessageBox::Result r) {
    results.push_back(title + ":" + std::to_string(int(r)));
    // Read while the listener runs, so it shows whether the next box was already up when the
    // result was reported.
    titleOnScreenAtResult.push_back(box->isOpen() ? box->title->text() : std::string("<closed>"));
  });
  return view;
}

}  // namespace mboxtest
