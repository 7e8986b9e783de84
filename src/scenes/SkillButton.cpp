#include "scenes/SkillButton.h"

#include "battle/BOperation.h"
#include "platform/Resources.h"
#include "platform/Ui.h"
#include "player/BSkillButton.h"
#include "scenes/UiKit.h"

namespace mikiri {

namespace {

constexpr Vec2 kSkillButtonSize{80, 80};

void BuildSkillButton(SceneObject& root) {
  // Placed by the director, from the skill row's origin.
  ui::Place(root, {ui::Anchor::Center, {0, 0}, kSkillButtonSize});
  // The icon is set by the director; both it and the cover take the touches on them.
  ui::AddPicture(ui::FillNode(root, "Image"), {}, true);
  // The same icon, darkened, covers the button while the skill cools down: a circle that
  // opens clockwise as the time runs out.
  auto& cover = ui::AddPanel(ui::FillNode(root, "HydeImage"), Color::Rgb(0x000000, 0.6f));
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
