#pragma once
// The pool of the state frames' frame-command records; lives for the process.

#include "shooter/live/cmd/XPoolCmd.h"
#include "shooter/live/records/FrameRecords.h"

namespace XGame {

class XPoolFrameCmd : public XPoolCmd<XServerData::FrameCmd> {
 public:
  static XPoolFrameCmd& Ins();
  // A record from the pool with name "" and empty parameter lists, whatever it held.
  std::unique_ptr<XServerData::FrameCmd> New();

 private:
  XPoolFrameCmd();
};

}  // namespace XGame
