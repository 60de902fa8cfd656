/*
 * Turns a text table of component rows and a JSON layout into the runtime description of the
 * phoenix UI package. The rows are parsed once into a shared table; class lookup, the object
 * factory and the package design all read that table, so the member names that views look up come
 * from one place. The layout adds only sizes, positions, controller pages, list items and flags,
 * and refers to components and members by the names used in the rows. A renamed row or member
 * therefore has to be renamed in the layout too.
 */
#include "betting_b/phoenix/ui/PhoenixBinder.h"

#include <nlohmann/json.hpp>
#include "engine/core/Json.h"

namespace betting_b::phoenix {
namespace {

namespace ui = engine::ui;

// One line per component: name, item id, base (button, progress, else a component); then
// "|" controllers "|" children as name:kind "|" transitions. A kind that is not a toolkit
// kind names a nested component of the package.
constexpr const char* kRows = R"(
10ubtn rvu6k01 button | button | n102:image title:text n100:image |
Btn_close rvu6k02 | | closeButton:closeButton |
Btn_help rvu6k03 button | button | n0:image n1:image title:text |
Btn_sound rvu6k04 button | button | n0:image n1:image n3:image |
Button18 rvu6k05 button | button | n0:image title:text |
Button19 rvu6k06 button | button | n0:image n1:image title:text |
Button2 rvu6k07 button | button | n0:image n1:image title:text |
Button20 rvu6k08 button | button | n0:image n1:image title:text |
Button21 rvu6k09 button | button | n0:image n1:image title:text |
Button4 rvu6k0a button | c1 c2 | n0:image n1:image n5:movie n6:Component113 n9:Component114 | t0
closeButton rvu6k0b button | | n2:image |
Com_my_atk rvu6k0c | | tf_atk:text |
Com_other_atk rvu6k0d | | tf_atk:text |
Com_unit rvu6k0e | | content:Com_unit_content |
Com_unit_container rvu6k0f | | |
Com_unit_content rvu6k0g | | bp:loader bpblur:loader splashGraph:ComSwfMovieClip |
Component113 rvu6k0h | | n6:image n7:image n8:text |
Component114 rvu6k0i | | n9:image n10:text |
Component16 rvu6k0j | | n15:image n3:image n5:Component5 n17:text |
Component19 rvu6k0k progress | | n229:image bar:image n232:image title:text |
Component33 rvu6k0l button | c1 | n12:Component34 n13:Component35 jiantou:ComSwfMovieClip dianji:ComSwfMovieClip |
Component34 rvu6k0m button | | locale_kaishiyici:loader |
Component35 rvu6k0n button | | locale_zidongkaishi:loader |
Component5 rvu6k0o button | | n36:image |
Component61 rvu6k0p button | c1 | n235:image n237:image n232:image n239:image n233:image n236:text guang:ComSwfMovieClip |
Component62 rvu6k0q | | n91:text n96:image n93:text n94:image n95:text |
Component63 rvu6k0r | | |
Component64 rvu6k0s | | n191:text n194:text locale_jiangjinbeishu:loader locale_shengyucishu:loader |
Component69 rvu6k0t | c1 | n91:text n94:image n95:text n96:text n98:image n99:text |
Component70 rvu6k0u | c1 | n60:image n74:image n75:Component71 locale_zhongjiang:loader n79:image n80:image n81:image n82:text n83:text n84:text n86:text n87:text n88:text n89:text n90:text n97:list n98:Component69 locale_canyu:loader |
Component71 rvu6k0v | c1 | n75:image n76:image |
Component90 rvu6k0w button | | n43:image n41:image n42:text |
ComSwfMovieClip rvu6k0x | | |
hud2 rvu6k0y | | btn_sound:Btn_sound btn_quest:Button4 btn_clean:Button19 btn_help:Btn_help btn_rank:Button20 btn_shop:Button21 |
Main rvu6k0z | c1 | bg_jpg:loader n137:image fenghuang2:graph fenghuang:ComSwfMovieClip fenghuangjinru:ComSwfMovieClip zhandou:ComSwfMovieClip zhandou2:ComSwfMovieClip n234:image n85:image guang1:SlotScroller guang2:SlotScroller guang3:SlotScroller guang4:SlotScroller guang5:SlotScroller n229:Component19 paiduikaishi:graph laohujinew001_shuzi:graph n235:Component61 chushuzi01:ComSwfMovieClip n135:text laohujinew001_dianji2:graph n181:Component63 zuanshi:graph yaoshi:graph yanhua:ComSwfMovieClip chushuzi02:ComSwfMovieClip chushuzi03:ComSwfMovieClip n248:graph n262:Component65 n266:Component16 n223:Component64 slot_reward_line:SlotRewardLine n80:10ubtn n81:10ubtn n82:10ubtn n240:10ubtn n9:Component33 slot_number_scroller:SlotNumberScroller com_loading:Popup_jiazai n263:hud2 n41:Component90 |
Popup rvu6k10 | | win1:graph win2:graph win3:graph win6:graph win5:graph win4:graph win7:graph |
Popup_history rvu6k11 | c1 | n0:image frame:Btn_close n101:list n102:Button2 n103:Button2 n109:Button2 n110:Button2 n112:text n114:group |
Popup_jiazai rvu6k12 | | n3:movie |
Popup_tongyong rvu6k13 | | n15:image n3:text n8:Button18 n7:取消按钮 n24:group |
SlotNumberScroller rvu6kzq | | tf_reward:text |
SlotRewardLine rvu6kzp | | |
SlotScroller kcxfkzm | | l1:Com_unit_container l2:Com_unit_container |
testUi rvu6k14 | | n1:ComSwfMovieClip |
取消按钮 rvu6k15 button | | n3:image title:text |
Component65 rvu6k16 | | n0:image |
)";

// The sample layout: the main view, the reels and their cells; controller pages where the
// game reads more than two.
nlohmann::json Layout() {
  // nlohmann::json makes a brace list an object only if each element is a pair starting with a
  // string, so {"jiantou", "dianji"} stays an array while {{"n101", "Component70"}} becomes an
  // object with one key. Entries under "at" hold a position, or a position and a size: n12 and n13
  // split the 150 by 150 Component33 into an upper and a lower half of 75 each. The four pages of
  // c1 on Main matter to SlotBet, which uses the selected page as its index into betArr.
  nlohmann::json layout = {
      {"Main", {{"size", {750, 1334}}, {"pages", {{"c1", 4}}}, {"at", {{"slot_reward_line", {62.5, 400}}, {"n9", {300, 600}}, {"n266", {0, 120}}, {"n41", {20, 1200}}}}}},
      {"Component33",
       {{"size", {150, 150}}, {"at", {{"n12", {0, 0, 150, 75}}, {"n13", {0, 75, 150, 75}}}}, {"untouchable", {"jiantou", "dianji"}}}},
      {"SlotScroller", {{"size", {125, 375}}}},
      {"Com_unit", {{"size", {125, 125}}}},
      {"Com_unit_content", {{"size", {125, 125}}, {"at", {{"bp", {7.5, 7.5, 110, 110}}, {"bpblur", {7.5, 7.5, 110, 110}}}}}},
      {"SlotRewardLine", {{"size", {625, 375}}}},
      {"Popup_history",
       {{"size", {700, 900}}, {"pages", {{"c1", 4}}}, {"at", {{"n101", {20, 150, 660, 600}}, {"frame", {600, 10, 80, 60}}, {"n102", {20, 80, 150, 60}}, {"n103", {190, 80, 150, 60}}, {"n109", {360, 80, 150, 60}}, {"n110", {530, 80, 150, 60}}}}, {"lists", {{"n101", "Component70"}}}}},
      {"Component71", {{"pages", {{"c1", 4}}}}},
      {"Component70", {{"size", {660, 300}}, {"pages", {{"c1", 3}}}, {"lists", {{"n97", "Component62"}}}}},
      {"Component62", {{"size", {600, 40}}}},
      // The message dialog as the family's other games have it: confirm on the left, cancel on
      // the right, each where a finger reaches it.
      {"Popup_tongyong", {{"size", {600, 400}}, {"at", {{"n3", {50, 40, 500, 120}}, {"n7", {360, 300}}, {"n8", {80, 300}}}}}},
      {"hud2",
       {{"size", {750, 100}},
        {"at",
         {{"btn_sound", {600, 0, 60, 60}}, {"btn_quest", {600, 0, 70, 60}}, {"btn_clean", {600, 0, 64, 60}},
          {"btn_help", {600, 0, 50, 60}}, {"btn_rank", {20, 0, 80, 60}}, {"btn_shop", {20, 0, 90, 60}}}},
        {"hidden", {"btn_quest", "btn_clean", "btn_help", "btn_rank", "btn_shop"}}}},
      {"Button4", {{"pages", {{"c1", 3}}}}},
  };
  // The reels stand side by side, one reel width of 125 apart: guang1 starts at 62.5 and guang5 at
  // 62.5 + 125 * 4 = 562.5, ending at 687.5. That centres them in the 750 wide view and gives them
  // the same area as slot_reward_line, which starts at 62.5, 400 and is 625 wide. Changing the
  // reel size means changing this step and the SlotRewardLine size together.
  for (int i = 0; i < 5; ++i) layout["Main"]["at"]["guang" + std::to_string(i + 1)] = {62.5 + 125.0 * i, 400};
  return layout;
}

}  // namespace

// The static local is parsed on the first call and lives until the program ends. RowOf compares
// tables by address, so there must be just this one instance; a copy would no longer match.
const BindingTable& PhoenixTable::bindings() {
  static const BindingTable table = BindingTable::Parse(kPackageId, kPackageName, kRows);
  return table;
}

// The prefix goes in front of the row name, as in UI_Btn_close for Btn_close. The one row with a
// Chinese name gets a fixed class name in Latin letters instead.
std::string PhoenixTable::ClassName(const PhoenixClass& row) {
  return row.name == "取消按钮" ? "UI_QuXiaoAnNiu" : "UI_" + row.name;
}

// Builds the class name of one row after another until it meets an equal one, so the argument
// needs its prefix: "UI_Main" finds a row, while plain "Main" gives null.
const PhoenixClass* PhoenixTable::ByClass(const std::string& className) {
  for (const PhoenixClass& c : classes())
    if (ClassName(c) == className) return &c;
  return nullptr;
}

// Gives the row only for a node bound through the phoenix table. A node without bound fields, or
// one bound through a different table, gives null, so callers have to test the result.
const PhoenixClass* RowOf(const ui::Node* node) {
  const BoundFields* f = FieldsOf(node);
  return f && f->table() == &PhoenixTable::bindings() ? f->row() : nullptr;
}

void PhoenixBinder::BindAll() {
  // The qualified name is needed: inside this member, a plain BindAll would find the member itself
  // and not the free function. Each object gets the address of its row rather than a copy.
  betting_b::BindAll(PhoenixTable::bindings(), [](const BindingTable&, const BoundClass& row) -> ui::Ptr<ui::Component> {
    // The base column decides the class: Button18 becomes a PhoenixButton, Component19 a
    // PhoenixProgressBar, and a row with an empty base, such as Popup, falls through to
    // PhoenixComponent.
    if (row.button) return std::make_shared<PhoenixButton>(&row);
    if (row.progress) return std::make_shared<PhoenixProgressBar>(&row);
    return std::make_shared<PhoenixComponent>(&row);
  });
}

// Uses the same table as the binding, so design and bound fields agree on names. The layout is
// built and serialised again on each call.
ui::PackageDesign BuildPhoenixPackage() { return BuildPackage(PhoenixTable::bindings(), engine::WriteJson(Layout())); }

}  // namespace betting_b::phoenix
