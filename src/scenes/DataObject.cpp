#include "scenes/DataObject.h"

#include <string>

#include "ads/OpenUrl.h"
#include "data/SaveJson.h"
#include "platform/Game.h"
#include "platform/Ui.h"
#include "title/Load.h"

namespace mikiri {

namespace {

// Above every scene's own canvases; the prompt also sits above the curtain.
constexpr int kLoadCanvasOrder = 1000;
constexpr int kSaveBreakCanvasOrder = 2000;
constexpr int kSaveFailCanvasOrder = 3000;

RectTransform& Place(SceneObject& o, Vec2 position, Vec2 size) {
  auto& rt = o.AddComponent<RectTransform>();
  rt.anchoredPosition = position;
  rt.sizeDelta = size;
  return rt;
}

SceneObject& FullScreenImage(Game& game, SceneObject& parent, std::string name, Color color) {
  SceneObject& o = game.CreateObject(std::move(name), &parent);
  o.AddComponent<RectTransform>().Stretch();
  auto& image = o.AddComponent<Image>();
  image.color = color;
  image.raycastTarget = true;  // nothing beneath takes a touch
  return o;
}

SceneObject& Picture(Game& game, SceneObject& parent, std::string name, const char* sprite,
                     Vec2 position, Vec2 size) {
  SceneObject& o = game.CreateObject(std::move(name), &parent);
  Place(o, position, size);
  auto& image = o.AddComponent<Image>();
  image.sprite = game.resources().LoadSprite(sprite);
  image.preserveAspect = true;
  image.raycastTarget = false;
  return o;
}

Text& Label(Game& game, SceneObject& parent, std::string name, std::string text, int size,
            Vec2 position, Vec2 box) {
  SceneObject& o = game.CreateObject(std::move(name), &parent);
  Place(o, position, box);
  auto& t = o.AddComponent<Text>();
  t.text = std::move(text);
  t.fontSize = size;
  t.color = Color::Rgb(0xffffff);
  t.raycastTarget = false;
  return t;
}

Button& PromptButton(Game& game, SceneObject& parent, std::string name, std::string caption,
                     Vec2 position, Color color) {
  SceneObject& o = game.CreateObject(std::move(name), &parent);
  Place(o, position, {260, 56});
  auto& image = o.AddComponent<Image>();
  image.color = color;
  auto& button = o.AddComponent<Button>();
  Text& t = Label(game, o, "Text", std::move(caption), 22, {0, 0}, {260, 56});
  t.fontStyle = FontStyle::Bold;
  return button;
}

void BuildLoadCanvas(Game& game, SceneObject& root) {
  SceneObject& canvasObj = game.CreateObject("LoadCanvas", &root);
  canvasObj.AddComponent<Canvas>().sortingOrder = kLoadCanvasOrder;
  FullScreenImage(game, canvasObj, "Night", Color::Rgb(0x0b1026));
  SceneObject& moon = Picture(game, canvasObj, "MoonImage", "Load/Moon", {0, 20}, {300, 300});
  const char* const masters[] = {"Load/Sisho0", "Load/Sisho1", "Load/Sisho2", "Load/Sisho3"};
  const char* const names[] = {"Sisho", "Sisho1", "Sisho2", "Sisho3"};
  for (int i = 0; i < 4; ++i) Picture(game, moon, names[i], masters[i], {0, -20}, {220, 260});
  Label(game, canvasObj, "LoadTx", "Now Loading...", 20, {300, -190}, {200, 40});
}

void BuildSaveBreakCanvas(Game& game, SceneObject& root, SaveJson& save) {
  SceneObject& canvasObj = game.CreateObject("SaveBreakTxCanvas", &root);
  canvasObj.AddComponent<Canvas>().sortingOrder = kSaveBreakCanvasOrder;
  FullScreenImage(game, canvasObj, "Dim", Color::Rgb(0x000000, 0.8f));
  Label(game, canvasObj, "SaveBreakTx",
        "セーブデータを読み込めませんでした。\n"
        "ファイルが壊れているおそれがあります。\n\n"
        "「もう一度読み込む」でもう一度試せます。\n"
        "「データを初期化する」を選ぶと、読み込めなかったデータは\n"
        "初めから遊ぶときの状態に戻ります。",
        20, {0, 70}, {720, 220});
  Button& reset = PromptButton(game, canvasObj, "SaveBreakYButton", "データを初期化する",
                               {-150, -130}, Color::Rgb(0xa03030));
  reset.onClick.push_back([&save] { save.SaveBreakY(); });
  Button& retry = PromptButton(game, canvasObj, "SaveBreakNButton", "もう一度読み込む", {150, -130},
                               Color::Rgb(0x3050a0));
  retry.onClick.push_back([&save] { save.SaveBreakN(); });
}

// A band across the top of the screen that takes no touch: play goes on beneath it.
void BuildSaveFailCanvas(Game& game, SceneObject& root) {
  SceneObject& canvasObj = game.CreateObject("SaveFailTxCanvas", &root);
  canvasObj.AddComponent<Canvas>().sortingOrder = kSaveFailCanvasOrder;
  SceneObject& band = game.CreateObject("Band", &canvasObj);
  auto& rt = band.AddComponent<RectTransform>();
  rt.anchorMin = {0, 1};
  rt.anchorMax = {1, 1};
  rt.pivot = {0.5f, 1};
  rt.sizeDelta = {0, 96};
  auto& image = band.AddComponent<Image>();
  image.color = Color::Rgb(0x801818, 0.9f);
  image.raycastTarget = false;
  Label(game, band, "SaveFailTx", "", 18, {0, 0}, {760, 90});
}

}  // namespace

SceneObject& BuildDataObject(Game& game) {
  SceneObject& root = game.CreateObject("DataObject");
  root.tag = "data";
  SaveJson& save = root.AddComponent<SaveJson>();
  root.AddComponent<Load>();
  root.AddComponent<OpenUrl>();
  BuildLoadCanvas(game, root);
  BuildSaveBreakCanvas(game, root, save);
  BuildSaveFailCanvas(game, root);
  return root;
}

}  // namespace mikiri
