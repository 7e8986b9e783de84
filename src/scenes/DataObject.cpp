#include "scenes/DataObject.h"

#include <string>

#include "ads/AdManager.h"
#include "ads/OpenUrl.h"
#include "data/SaveJson.h"
#include "platform/Game.h"
#include "platform/Ui.h"
#include "scenes/UiKit.h"
#include "title/Load.h"

namespace mikiri {

namespace {

// Above every scene's own canvases; the prompt also sits above the curtain. The notice of an
// early-closed video sits below the curtain, over the scene it closed on.
constexpr int kMovieTxCanvasOrder = 900;
constexpr int kLoadCanvasOrder = 1000;
constexpr int kSaveBreakCanvasOrder = 2000;
constexpr int kSaveFailCanvasOrder = 3000;

// The curtain and the prompt place everything from the screen's centre.
ui::Spot FromCentre(Vec2 offset, Vec2 size) {
  return {ui::Anchor::Center, offset, size};
}

// Covers the screen; nothing beneath takes a touch.
void Cover(SceneObject& parent, std::string name, Color color) {
  ui::AddPanel(ui::FillNode(parent, std::move(name)), color);
}

Button& PromptButton(SceneObject& parent, std::string name, std::string caption, Vec2 position,
                     Color color) {
  return ui::CaptionButton(parent, std::move(name), FromCentre(position, {260, 56}),
                           std::move(caption), {color, ui::Bold(22)});
}

void BuildLoadCanvas(Game& game, SceneObject& root) {
  Resources& art = game.resources();
  SceneObject& canvasObj = root.AddChild("LoadCanvas");
  canvasObj.AddComponent<Canvas>().sortingOrder = kLoadCanvasOrder;
  Cover(canvasObj, "Night", Color::Rgb(0x0b1026));
  SceneObject& moon = ui::Picture(canvasObj, "MoonImage", FromCentre({0, 20}, {300, 300}),
                                  art.LoadSprite("Load/Moon"))
                          .object();
  const char* const masters[] = {"Load/Sisho0", "Load/Sisho1", "Load/Sisho2", "Load/Sisho3"};
  const char* const names[] = {"Sisho", "Sisho1", "Sisho2", "Sisho3"};
  for (int i = 0; i < 4; ++i)
    ui::Picture(moon, names[i], FromCentre({0, -20}, {220, 260}), art.LoadSprite(masters[i]));
  ui::Label(canvasObj, "LoadTx", FromCentre({300, -190}, {200, 40}), "Now Loading...",
            ui::Plain(20));
}

void BuildSaveBreakCanvas(SceneObject& root, SaveJson& save) {
  SceneObject& canvasObj = root.AddChild("SaveBreakTxCanvas");
  canvasObj.AddComponent<Canvas>().sortingOrder = kSaveBreakCanvasOrder;
  Cover(canvasObj, "Dim", Color::Rgb(0x000000, 0.8f));
  ui::Label(canvasObj, "SaveBreakTx", FromCentre({0, 70}, {720, 220}),
            "セーブデータを読み込めませんでした。\n"
            "ファイルが壊れているおそれがあります。\n\n"
            "「もう一度読み込む」でもう一度試せます。\n"
            "「データを初期化する」を選ぶと、読み込めなかったデータは\n"
            "初めから遊ぶときの状態に戻ります。",
            ui::Plain(20));
  ui::OnClick(PromptButton(canvasObj, "SaveBreakYButton", "データを初期化する", {-150, -130},
                           Color::Rgb(0xa03030)),
              save, &SaveJson::SaveBreakY);
  ui::OnClick(PromptButton(canvasObj, "SaveBreakNButton", "もう一度読み込む", {150, -130},
                           Color::Rgb(0x3050a0)),
              save, &SaveJson::SaveBreakN);
}

// The notice that a video closed before its end pays nothing.
void BuildMovieTxCanvas(SceneObject& root, AdManager& ads) {
  SceneObject& canvasObj = root.AddChild("MovieTxCanvas");
  canvasObj.AddComponent<Canvas>().sortingOrder = kMovieTxCanvasOrder;
  Cover(canvasObj, "Dim", Color::Rgb(0x000000, 0.6f));
  SceneObject& box = ui::Node(canvasObj, "MovieTxPanel", FromCentre({0, 10}, {520, 220}));
  ui::AddPanel(box, Color::Rgb(0xffd34a));
  SceneObject& face = ui::FillNode(box, "Face");
  face.GetComponent<RectTransform>()->sizeDelta = {-6, -6};
  ui::AddPanel(face, Color::Rgb(0x1c2740)).raycastTarget = false;
  ui::Label(box, "MovieTx", FromCentre({0, 36}, {480, 110}),
            "動画が最後まで再生されなかったため、\n報酬はもらえませんでした。\n"
            "報酬は動画を最後まで見るともらえます。",
            ui::Plain(19));
  ui::OnClick(
      PromptButton(box, "MovieTxCanvasCloseButton", "とじる", {0, -68}, Color::Rgb(0x3050a0)), ads,
      &AdManager::MoVieTxCanvasOff);
  canvasObj.SetActive(false);
}

// A band across the top of the screen that takes no touch: play goes on beneath it.
void BuildSaveFailCanvas(SceneObject& root) {
  SceneObject& canvasObj = root.AddChild("SaveFailTxCanvas");
  canvasObj.AddComponent<Canvas>().sortingOrder = kSaveFailCanvasOrder;
  Image& band = ui::Panel(canvasObj, "Band", {ui::Anchor::Top, {0, 0}, {800, 96}, ui::Anchor::Top},
                          Color::Rgb(0x801818, 0.9f));
  band.raycastTarget = false;
  ui::Label(band.object(), "SaveFailTx", FromCentre({0, 0}, {760, 90}), "", ui::Plain(18));
}

}  // namespace

SceneObject& BuildDataObject(Game& game) {
  SceneObject& root = game.CreateObject("DataObject");
  root.tag = "data";
  SaveJson& save = root.AddComponent<SaveJson>();
  root.AddComponent<Load>();
  root.AddComponent<OpenUrl>();
  // The ad manager when the game has an ads service; without one, no adverts or videos.
  AdManager* ads = game.services().ads ? &root.AddComponent<AdManager>() : nullptr;
  BuildLoadCanvas(game, root);
  BuildSaveBreakCanvas(root, save);
  BuildSaveFailCanvas(root);
  if (ads) BuildMovieTxCanvas(root, *ads);
  return root;
}

}  // namespace mikiri
