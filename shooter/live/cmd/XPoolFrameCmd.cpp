/*
 * Resets each record as it leaves the pool, because spares come back still holding their last
 * command's values.
 */
#include "shooter/live/cmd/XPoolFrameCmd.h"

namespace XGame {

XPoolFrameCmd::XPoolFrameCmd() : XPoolCmd(std::make_unique<XServerData::FrameCmd>()) {}

XPoolFrameCmd& XPoolFrameCmd::Ins() {
  static XPoolFrameCmd pool;
  return pool;
}

std::unique_ptr<XServerData::FrameCmd> XPoolFrameCmd::New() {
  auto cmd = XPoolCmd::New();
  cmd->Reset();
  return cmd;
}

}  // namespace XGame
