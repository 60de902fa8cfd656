/*
 * Maps a server error code to its tip by scanning a constant table. The returned pointer refers
 * into that table, so it stays valid for the whole run and callers must not free it.
 */
#include "shooter/live/cmd/XErrorCode.h"

namespace XGame {
namespace {

struct Row {
  std::int32_t code;
  XErrorCode::Tip tip;
};

// Codes 3, 5, 6 and 7 share one key, and their true flag has the code added to the text, so 5 ends
// in "(5)".
constexpr Row kTips[] = {
    {XErrorCode::Code_Net, {"dating_pub_tip_29", true}},  {XErrorCode::Code_1, {"dating_pub_tip_5", false}},
    {XErrorCode::Code_2, {"dating_pub_tip_19", false}},   {XErrorCode::Code_3, {"dating_pub_tip_6", true}},
    {XErrorCode::Code_4, {"dating_pub_tip_22", false}},   {XErrorCode::Code_5, {"dating_pub_tip_6", true}},
    {XErrorCode::Code_6, {"dating_pub_tip_6", true}},     {XErrorCode::Code_7, {"dating_pub_tip_6", true}},
    {XErrorCode::Code_8, {"dating_pub_tip_32", false}},   {XErrorCode::Code_9, {"dating_gvp_tip_12", false}},
    {XErrorCode::Code_10, {"dating_pub_tip_109", false}}, {XErrorCode::Code_12, {"dating_pub_tip_21", false}},
    {XErrorCode::Code_13, {"dating_pub_tip_24", false}},  {XErrorCode::Code_1001, {"dating_pub_tip_9", false}},
    {XErrorCode::Code_1002, {"dating_pub_tip_99", false}}, {XErrorCode::Code_1005, {"dating_pub_tip_19", false}},
    {XErrorCode::Code_2001, {"dating_gvp_tip_10", false}}, {XErrorCode::Code_2002, {"dating_pub_tip_108", false}},
    {XErrorCode::Code_2003, {"dating_gvp_tip_39", false}}, {XErrorCode::Code_2004, {"dating_gvp_tip_13", false}},
    {XErrorCode::Code_2005, {"dating_pub_tip_109", false}},
};

}  // namespace

const XErrorCode::Tip* XErrorCode::TipOf(std::int32_t code) {
  // The first match wins, so a second row for the same code would never be reached.
  for (const Row& row : kTips) {
    if (row.code == code) return &row.tip;
  }
  return nullptr;
}

}  // namespace XGame
