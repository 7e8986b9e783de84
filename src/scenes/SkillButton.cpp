#include "scenes/SkillButton.h"

#include "battle/BOperation.h"
#include "platform/Resources.h"
#include "platform/Ui.h"
#include "player/BSkillButton.h"

namespace mikiri {

namespace {

constexpr Vec2 kSkillButtonSize{80, 80};

void BuildSkillButton(SceneObject& root) {
  auto& rt = root.AddComponent<RectTransform>();
  rt.sizeDelta = kSkillButtonSize;
  SceneObject& image = root.AddChild("Image");
  image.AddComponent<RectTransform>().Stretch();
  image.AddComponent<Image>().preserveAspect = true;
  // The same icon, darkened, covers the button while the skill cools down: a circle that
  // opens clockwise as the time runs out.
  SceneObject& hyde = root.AddChild("HydeImage");
  hyde.AddComponent<RectTransform>().Stretch();
  auto& cover = hyde.AddComponent<Image>();
  cover.color = Color::Rgb(0x000000, 0.6f);
  cover.fillMethod = FillMethod::Radial360;
  cover.fillAmount = 0;
  cover.preserveAspect = true;

  BSkillButton* skill = &root.AddComponent<BSkillButton>();
  auto& button = root.AddComponent<Button>();
  // Fired on the press, as the other controls are; the release ends a guard wherever the
  // finger went.
  button.onPress.push_back([skill] { skill->ClickEvent(); });
  button.onRelease.push_back([skill] { skill->ClickReleaseEvent(); });
}

}  // namespace

void RegisterSkillButtonTemplate(Resources& resources) {
  if (!resources.HasTemplate(BOperation::kSkillButtonTemplate))
    resources.RegisterTemplate(BOperation::kSkillButtonTemplate, &BuildSkillButton);
}

}  // namespace mikiri
