#pragma once
// The skin window of one chick ("ChooseRole"/"SkinWindow", full screen and modal), opened
// with the chick's config id: the default look and every skin of the chick that the
// player's skin records hold (by row id), each with its token progress; the selected look
// turns on the chick's model in "n15"; "Btn1" exchanges the tokens for the selected skin,
// "Btn2" puts the selected look on.
//
//   UIHelper::ShowWindow<SkinWindow>(std::int32_t{3});
//
// List position 0 is the default look, position k the k-th skin by id (the chick's skins
// have skin_index 1, 2, ... in id order, so a position is a skin index). Every show selects
// the worn look again (the selection starts over, so a reopened window redraws the bonus,
// the default flag, the state and its text) and builds the model again; "n14" destroys the
// model and hides. Requests run without the input lock; a refused or unanswered one shows
// the data-error tip. A wear asked for while another waits for its answer is sent after that
// answer, so that each answer counts for the skin it is about. Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Widgets.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/ConfigTypes.h"
#include "shooter/ui/framework/WindowBase.h"

namespace engine::ui {
class List;
}

namespace XGame {

class SkinWindow : public WindowBase {
 public:
  using SkinRow = std::shared_ptr<const Config::skin_Record>;

  std::int32_t mCurMemberId = 0;
  std::vector<SkinRow> mSkinRds;
  // 0 the default look, k >= 1 the k-th entry of mSkinRds; -1 before a show.
  std::int32_t mCurSkinId = -1;
  std::shared_ptr<engine::ui::List> mList;
  engine::ui::Controller* mState = nullptr;
  engine::ui::Controller* mIsDefault = nullptr;
  std::shared_ptr<engine::ui::TextField> mAddText, mText;
  std::shared_ptr<engine::ui::Graph> mGraph;
  std::shared_ptr<engine::ui::ObjectWrapper> mWrapper;

  void ChangeSkin(std::int32_t position);
  void CheckState();
  engine::Routine UseAsync();
  engine::Routine UnlockAsync();

 protected:
  void OnInit() override;
  void OnShown() override;

 private:
  void RenderItem(int index, engine::ui::Node* item);
  void BuildModel();
  void DestroyModel();
  // The row at the selected position; none at 0.
  SkinRow Selected() const;
};

}  // namespace XGame
