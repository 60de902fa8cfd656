/*
 * Turns hand-written tables of item classes and JSON layouts into the binding tables and package
 * designs of the three greedy packages. The carnival table holds two packages at once, and
 * CarnivalLines cuts it down to one of them in the form of the standard table. BindingsOf parses
 * the three tables once and keeps them; PackageOf merges the layout parts of a package and joins
 * them with its bindings. Tables and layouts meet only through class and child names, so a rename
 * in one has to be made in the other. PackageFileOf gives the matching file name for each package.
 */
#include "betting_b/greedy/ui/GreedyPackages.h"

#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>
#include "engine/core/Json.h"

namespace betting_b::greedy {
namespace {

// The standard edition's "Greedy": class, item id, button; controllers | children |
// transitions, each in binding order.
const char* kStandard = R"(
btn_rank vi2t66l button | button | n0:image n1:image |
btn_shop vi2t66j button | button | n0:image n1:image |
Button11 9e7or button | button | n0:image |
Button12 u1fv1o button | button | n0:image title:text |
Button18 togn2v button | button | n0:image title:text |
Button19 lzmg38 button | button | n0:image n1:image |
Button2 9e7of button | button | n0:image n1:image n3:image |
Button21 lzmg3d button | button | n0:image title:text |
Button22 c4v352 button | button | n1:image n10:image |
Button23 n7st54 button | button | n1:image n0:image |
Button24 n7st55 button | button | n1:image n0:image |
Button25 n7st56 button | button | n1:image n0:image |
Button26 n7st57 button | button | n1:image n0:image |
Button27 n7st58 button | button | n1:image n0:image |
Button3 9e7oj button | button | n0:image n1:image |
Button4 9e7ol button | c1 c2 | n3:image n4:image n6:Component26 n5:movie n10:Component27 | t0
Com_bottom iqdg3i | c1 | n20:Button22 n21:Button23 n22:Button24 n23:Button25 n24:Button26 n25:Button27 com_silver_info:Com_silver_info |
Com_ferris kv833m | | com_item_0..7:Com_ferris_item |
Com_ferris_history_item lzmg3a button | c1 | n4:image n7:list n0:image img_icon:loader n2:text |
Com_ferris_item u1fv1y button | lang | n0:image img_reward:image img_icon:loader tf_multy:text tf_total_bet_txt:text tf_total_bet:text tf_my_bet_txt:text tf_my_bet:text | t0 t1
Com_game iqdg3h | | bg_jpg:loader bg_jpg2:image n47:image com_content:Com_game_content btn_history:Com_ferris_history_item com_silver_container:Com_silver_container |
Com_game_content u1fv1x | | n18:image n40:image n37:image com_ferris:Com_ferris sp_ani:loader n39:image com_bottom:Com_bottom n41:image n42:image n43:image n44:image n45:image com_time:Com_time com_player_info:Com_player_info | t0
Com_header lzmg33 | | n29:image img_header:loader n30:image n36:graph |
Com_history_item 9e7op | | n8:image img_icon:loader |
Com_player u1fv1u | | com_header:Com_header tf_name:text | t0
Com_player_info lzmg39 | | list_top5:list com_other_player:Component25 com_reward_1..6:Com_reward_number btn_rebet:Button12 |
Com_reward_number lzmg31 | | tf_reward:text | t0 t1
Com_silver m95x3k | c1 | n15:Button22 n16:Button23 n17:Button24 n18:Button25 n19:Button26 n20:Button27 |
Com_silver_container m95x3j | | n0..99:Com_silver |
Com_silver_info 9e7oa | | n15:image n3:image tf_silver:text btn_recharge:Component5 |
Com_time bbxa49 | c1 | tf_time:text n1:text |
Com_win lzmg3g | | n43:image n44:image n45:image n42:image n46:loader n40:image tf_reward:text | t0
Component25 lzmg32 | | n31:image n34:text |
Component26 o4ls66v | | n6:image n7:image n8:text |
Component27 mlk266x | | n7:image n11:text |
Component5 9e7od button | | n0:image |
hud2 9e7o8 | | btn_rank:btn_rank btn_shop:btn_shop btn_help:Button3 btn_clean:Button19 btn_sound:Button2 btn_quest:Button4 |
Main knot0 | | com_game:Com_game com_loading:component hud:hud2 |
Popup_history 9e7on | | n2:image list_history:list n10:text btn_close:Button11 tf_title:text n16:group |
Popup_jiazai u70n3o | | n3:movie |
Popup_tongyong u1fv29 | | n0:image n3:text n7:Button21 n8:Button18 n13:group |
Popup_zhongjiang lzmg3f | | com_win:Com_win n43:loader3d | t0
)";

// The carnival edition's classes, with the item ids of "Greedy" and then of "Greedy2"; the
// lines marked G or G2 belong to that package only.
const char* kCarnival = R"(
Button12 u1fv1o phap12 button | c1 | n0:image n4:image title:text |
Button18 togn2v phap2d button | button | n0:image title:text |
Button21 lzmg3d phap2l button | button | n0:image title:text |
Button22 c4v352 phap1e button | button | n1:image n10:image title:text n12:image |
Button28 crxe67l phap1o button | button | n0:image n1:image |
Button29 crxe67o phap1r button | button | n0:image n1:image n2:text |
Button30 bzh6687 phap3i button | button | n0:image n1:image title:text |
Button31 bzh668b phap3n button | button | n0:image title:text |
Button32 auo068y phap2t button | button | n0:image |
Button33 j0bb69d j0bb6q button | c1 | n2:image n0:image n1:image |
G Com_bottom iqdg3i - | c1 | n43:image n20:Button22 n21:Button22 n22:Button22 n23:Button22 n24:Button22 com_player_info:Com_player_info n47:text n48:list |
G2 Com_bottom - phap1c | c1 | n43:image n20:Button22 n21:Button22 n22:Button22 n23:Button22 n24:Button22 |
Com_ferris kv833m phap1h | | com_item_0..7:Com_ferris_item |
Com_ferris_history_item lzmg3a phap2i button | c1 | n0:image n8:image img_icon:loader n2:text |
Com_ferris_item u1fv1y phap1i button | lang | n0:image img_reward:image img_icon:loader tf_multy:text tf_total_bet_txt:text tf_total_bet:text tf_my_bet_txt:text tf_my_bet:text | t0 t1
G Com_game iqdg3h - | | bg_jpg:image n48:image n49:image n50:image com_content:Com_game_content com_silver_container:Com_silver_container |
G2 Com_game - phap2p | | bg_jpg:image n48:image n49:image n50:image n51:image com_content:Com_game_content com_silver_container:Com_silver_container |
G Com_game_content u1fv1x - | | n18:image n54:image com_bottom:Com_bottom com_ferris:Com_ferris com_time:Com_time n37:Button28 n40:Button29 n51:Button33 com_silver_info:Com_silver_info n55:Component40 | t0
G2 Com_game_content - phap1a | | n18:image n54:image com_bottom:Com_bottom com_ferris:Com_ferris com_time:Com_time n37:Button28 n40:Button29 n51:Button33 com_silver_info:Com_silver_info n50:Component39 n55:Component40 | t0
com_header_1 bzh6683 phap3c | | com_header_icon:com_header_icon n38:image |
com_header_icon bzh6682 phap39 | | n39:image img_icon:loader n41:graph |
Com_player_info lzmg39 phap1n | | btn_rebet:Button12 |
Com_rank_value bzh667z phap35 | c1 | n34:image n36:image n35:image n37:text |
Com_silver m95x3k phap2s | c1 | n15:Button32 n16:Button32 n17:Button32 n18:Button32 n19:Button32 n20:Button32 |
Com_silver_container m95x3j phap2r | | n0..99:Com_silver |
Com_silver_info 9e7oa phapt | | n19:graph n3:image tf_silver:text btn_recharge:Component5 n18:text |
Com_time bbxa49 phap1l | c1 | tf_time:text n14:image locale_xiazhu:loader locale_fajiang:loader locale_jijiang:loader locale_youxi:loader |
Com_win lzmg3g phap2n | | n40:image tf_reward:text n42:image |
Component29 bzh6684 phap3e | | tf_name:text n43:graph |
Component30 bzh6685 phap3f | c1 | n37:image n33:image com_rank_value:Com_rank_value com_header:com_header_1 com_name:Component29 n44:image n45:text |
Component31 bzh6688 phap3l | c1 | n29:image n53:text n55:Button31 n46:list n47:Component30 n48:Button30 n49:Button30 n50:Button30 n51:Button30 n52:text |
Component33 bzh668e phap3p | | n54:text n55:image |
Component34 bzh668f phap3r | | n56:image n55:image |
Component35 bzh668h phap3t | c1 | n51:image n52:text btn_close:Button31 n54:Component33 n55:Component34 |
Component37 bzh668n phap3u | | n59:image com_header:com_header_1 n61:image n62:text n65:text n68:image n69:text |
Component38 bzh668o phap3v | | n56:image n57:text n58:Button31 n59:text n60:text n61:list n62:text |
G2 Component39 - krz96j | | n50:image com_player_info:Com_player_info n47:text n48:list |
G Component40 awn269a - | | n49:image n50:text n51:image n52:text |
G2 Component40 - qkt86p | | n55:image n56:text n57:image n58:text |
Component5 9e7od phapw button | | n0:image |
Main knot0 phap62 | | com_game:Com_game com_loading:Popup_jiazai |
Popup_greedy_rule bzh668c phap63 | | content:Component35 |
Popup_jiazai u70n3o phap65 | | n3:movie |
Popup_meiren haff68q phap66 | | locale_meiren:loader |
Popup_rank bzh6686 phap67 | | content:Component31 |
Popup_tongyong u1fv29 phap68 | c1 | n0:image n3:text n7:Button21 n8:Button18 n13:group |
Popup_zhongjiang lzmg3f phap69 | | com_win:Com_win | t0
Popup_zhongjiangxinxi bzh668l phap6a | | content:Component38 |
)";

// One package's lines of the carnival table, in the standard table's form.
std::string CarnivalLines(bool full) {
  // Kept lines are appended in table order, each closed by a line break, and blank lines are
  // dropped.
  std::string out;
  std::size_t from = 0;
  // The raw literal opens with a line break, so the first pass finds an empty line and skips it.
  const std::string text = kCarnival;
  while (from < text.size()) {
    std::size_t end = text.find('\n', from);
    // A last line without a line break ends at the end of the text. Left at npos, end + 1 would
    // wrap to 0 and the loop would start again from the top without end.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(from, end - from);
    // Moved on before either continue below, since a skipped line would otherwise be read again
    // forever.
    from = end + 1;
    if (line.empty()) continue;
    // Stays empty for a line that belongs to both packages.
    std::string only;
    // rfind with position 0 looks only at the start of the line, so this is a prefix test. The
    // space belongs to the marker: it keeps "G " from matching "G2 " and keeps both from matching
    // a class name that merely begins with G.
    if (line.rfind("G2 ", 0) == 0) {
      only = "G2";
      // Drops the marker and its space, so that a marked line begins with the class name like the
      // others: "G2 Com_bottom - phap1c | c1 |" goes on as "Com_bottom - phap1c | c1 |".
      line = line.substr(3);
    } else if (line.rfind("G ", 0) == 0) {
      only = "G";
      line = line.substr(2);
    }
    // A marked line passes only for its own package: with full set, G gives false != true and is
    // skipped, while G2 gives true != true and is kept. Marked lines have "-" in the id column of
    // the other package, and this test keeps that dash out of the result. It also leaves one line
    // per class where the table has two, as for Com_bottom or Com_game.
    if (!only.empty() && (only == "G2") != full) continue;
    // Name, the id of "Greedy", the id of "Greedy2", the rest.
    const std::size_t a = line.find(' '), b = line.find(' ', a + 1), c = line.find_first_of(" |", b + 1);
    // The three fields must be parted by exactly one space, as two in a row would give an empty
    // id. In "Button12 u1fv1o phap12 button | c1 |" a is 8, b is 15 and c is 22, so g is the six
    // characters from 9 and g2 the six from 16.
    const std::string name = line.substr(0, a), g = line.substr(a + 1, b - a - 1), g2 = line.substr(b + 1, c - b - 1);
    // The rest starts at the separator found at c, so no space is added before it. With full set
    // the example becomes "Button12 phap12 button | c1 |", which has one id, as the standard table
    // does.
    out += name + " " + (full ? g2 : g) + line.substr(c) + "\n";
  }
  return out;
}

// Sizes and places of the designs (design units), controller pages and transitions, as parts
// that PackageOf puts together.
// The wheel and its cells, alike in every package.
const char* kWheelLayout = R"({
  "Com_ferris": {"size": [560, 460], "at": {"com_item_0": [220, 0], "com_item_1": [370, 60], "com_item_2": [440, 180], "com_item_3": [370, 300], "com_item_4": [220, 350], "com_item_5": [70, 300], "com_item_6": [0, 180], "com_item_7": [70, 60]}},
  "Com_ferris_item": {"size": [120, 110], "pages": {"lang": 2}, "at": {"n0": [0, 0, 120, 110], "img_reward": [0, 0, 120, 110], "img_icon": [30, 5, 60, 60], "tf_multy": [0, 62, 120, 16], "tf_my_bet_txt": [0, 78, 60, 16], "tf_my_bet": [60, 78, 60, 16], "tf_total_bet_txt": [0, 94, 60, 16], "tf_total_bet": [60, 94, 60, 16]}, "trans": {"t0": {"target": "img_reward", "property": "alpha", "duration": 0.3, "from": [1], "to": [0]}, "t1": {"target": "img_icon", "property": "scale", "duration": 1.0, "from": [1.2, 1.2], "to": [1, 1]}}}
})";

// The standard edition's other items.
const char* kStandardLayout = R"({
  "Main": {"size": [750, 800], "at": {"com_game": [0, 0], "com_loading": [0, 0, 750, 800], "hud": [0, 0]}},
  "hud2": {"size": [750, 90], "at": {"btn_rank": [20, 10], "btn_shop": [100, 10], "btn_help": [450, 10], "btn_clean": [530, 10], "btn_sound": [610, 10], "btn_quest": [680, 10]}},
  "btn_rank": {"size": [70, 70]},
  "btn_shop": {"size": [70, 70]},
  "Button3": {"size": [60, 60]},
  "Button19": {"size": [60, 60]},
  "Button2": {"size": [60, 60]},
  "Button4": {"size": [64, 64], "pages": {"c1": 3}, "trans": {"t0": {"target": "n6", "property": "scale", "duration": 0.6, "from": [1, 1], "to": [1, 1]}}},
  "Com_game": {"size": [750, 800], "at": {"bg_jpg": [0, 0, 750, 800], "com_content": [0, 90], "btn_history": [20, 100], "com_silver_container": [0, 0, 750, 800]}, "untouchable": ["com_silver_container"]},
  "Com_game_content": {"size": [750, 700], "at": {"com_ferris": [95, 60], "com_bottom": [0, 600], "com_time": [275, 0], "com_player_info": [0, 520]}},
  "Com_ferris_history_item": {"size": [60, 60], "at": {"img_icon": [5, 5, 50, 50]}},
  "Com_bottom": {"size": [750, 100], "at": {"n20": [20, 10], "n21": [100, 10], "n22": [180, 10], "n23": [260, 10], "n24": [340, 10], "n25": [420, 10], "com_silver_info": [520, 20]}},
  "Button22": {"size": [70, 70]},
  "Button23": {"size": [70, 70]},
  "Button24": {"size": [70, 70]},
  "Button25": {"size": [70, 70]},
  "Button26": {"size": [70, 70]},
  "Button27": {"size": [70, 70]},
  "Com_silver": {"size": [30, 30], "pages": {"c1": 6}},
  "Com_silver_container": {"size": [750, 800]},
  "Com_silver_info": {"size": [220, 60], "at": {"tf_silver": [10, 18, 150, 24], "btn_recharge": [170, 10]}},
  "Component5": {"size": [40, 40]},
  "Com_time": {"size": [200, 50], "pages": {"c1": 4}, "at": {"tf_time": [0, 10, 200, 30]}},
  "Com_player_info": {"size": [750, 80], "at": {"list_top5": [0, 0, 500, 80], "com_other_player": [520, 0], "btn_rebet": [640, 10]}, "lists": {"list_top5": "Com_player"}},
  "Com_player": {"size": [90, 80]},
  "Com_reward_number": {"size": [90, 30]},
  "Button12": {"size": [100, 50]},
  "Popup_history": {"size": [500, 600], "at": {"list_history": [40, 80, 420, 440], "tf_title": [100, 20, 300, 40], "btn_close": [440, 10]}, "lists": {"list_history": "Com_history_item"}},
  "Com_history_item": {"size": [420, 60], "at": {"img_icon": [0, 0, 60, 60]}, "extra": {"tf_rate": "text"}},
  "Popup_tongyong": {"size": [600, 400], "at": {"n3": [50, 40, 500, 120], "n7": [360, 300], "n8": [80, 300]}},
  "Button18": {"size": [160, 60]},
  "Button21": {"size": [160, 60]},
  "Popup_zhongjiang": {"size": [500, 400], "trans": {"t0": {"target": "com_win", "property": "alpha", "duration": 0.5, "from": [0], "to": [1]}}},
  "images": ["com_item_0", "com_item_1", "com_item_2", "com_item_3", "com_item_4", "com_item_5", "com_item_6", "com_item_7"]
})";

// The items both carnival layouts place alike.
const char* kCarnivalSharedLayout = R"({
  "Button22": {"size": [70, 70]},
  "Button28": {"size": [60, 60]},
  "Button29": {"size": [60, 60]},
  "Button33": {"size": [60, 60]},
  "Com_ferris_history_item": {"size": [60, 60], "at": {"img_icon": [5, 5, 50, 50]}},
  "Com_silver": {"size": [30, 30], "pages": {"c1": 5}},
  "Com_silver_info": {"size": [250, 60], "at": {"tf_silver": [10, 18, 150, 24], "btn_recharge": [200, 10]}},
  "Component5": {"size": [40, 40]},
  "Com_time": {"size": [200, 50], "pages": {"c1": 4}, "at": {"tf_time": [0, 10, 200, 30]}},
  "Com_player_info": {"size": [120, 60], "at": {"btn_rebet": [0, 0]}},
  "Button12": {"size": [100, 50]},
  "Com_rank_value": {"size": [60, 60], "pages": {"c1": 4}},
  "Component30": {"size": [600, 80], "pages": {"c1": 2}},
  "Component31": {"size": [650, 900], "pages": {"c1": 4}, "at": {"n46": [20, 200, 610, 560], "n47": [20, 780], "n48": [20, 120], "n49": [180, 120], "n50": [340, 120], "n51": [500, 120]}, "lists": {"n46": "Component30"}},
  "Component35": {"size": [650, 900], "pages": {"c1": 2}, "at": {"btn_close": [560, 20], "n54": [40, 200, 570, 260], "n55": [40, 500, 570, 360]}},
  "Component38": {"size": [650, 900], "at": {"n61": [20, 200, 610, 560]}, "lists": {"n61": "Component37"}},
  "Component37": {"size": [600, 90]},
  "Popup_rank": {"size": [650, 900]},
  "Popup_greedy_rule": {"size": [650, 900]},
  "Popup_zhongjiangxinxi": {"size": [650, 900]},
  "Popup_tongyong": {"size": [600, 400], "pages": {"c1": 2}, "at": {"n3": [50, 40, 500, 120], "n7": [360, 300], "n8": [80, 300]}},
  "Button18": {"size": [160, 60]},
  "Button21": {"size": [160, 60]},
  "Popup_zhongjiang": {"size": [500, 400], "trans": {"t0": {"target": "com_win", "property": "alpha", "duration": 0.5, "from": [0], "to": [1]}}},
  "Popup_meiren": {"size": [500, 300]}
})";

// The half-screen layout's own.
const char* kCarnivalLayout = R"({
  "Main": {"size": [750, 800], "at": {"com_game": [0, 0], "com_loading": [0, 0, 750, 800]}},
  "Com_game": {"size": [750, 800], "at": {"bg_jpg": [0, 0, 750, 800], "com_content": [0, 0], "com_silver_container": [0, 0, 750, 800]}, "untouchable": ["com_silver_container"]},
  "Com_game_content": {"size": [750, 800], "at": {"com_ferris": [95, 120], "com_bottom": [0, 640], "com_time": [275, 60], "n37": [20, 10], "n40": [100, 10], "n51": [680, 10], "com_silver_info": [480, 70], "n55": [20, 70]}},
  "Com_bottom": {"size": [750, 160], "at": {"n20": [20, 10], "n21": [100, 10], "n22": [180, 10], "n23": [260, 10], "n24": [340, 10], "com_player_info": [600, 10], "n47": [20, 100, 120, 24], "n48": [140, 90, 600, 60]}, "lists": {"n48": "Com_ferris_history_item"}},
  "Com_silver_container": {"size": [750, 800]},
  "images": ["com_item_0", "com_item_1", "com_item_2", "com_item_3", "com_item_4", "com_item_5", "com_item_6", "com_item_7"]
})";

// The full-screen layout's own (750 x 1334).
const char* kCarnival2Layout = R"({
  "Main": {"size": [750, 1334], "at": {"com_game": [0, 0], "com_loading": [0, 0, 750, 1334]}},
  "Com_game": {"size": [750, 1334], "at": {"bg_jpg": [0, 0, 750, 1334], "com_content": [0, 0], "com_silver_container": [0, 0, 750, 1334]}, "untouchable": ["com_silver_container"]},
  "Com_game_content": {"size": [750, 1334], "at": {"com_ferris": [95, 300], "com_bottom": [0, 1000], "com_time": [275, 200], "n37": [20, 100], "n40": [100, 100], "n51": [680, 100], "com_silver_info": [480, 160], "n50": [0, 1120], "n55": [20, 160]}},
  "Com_bottom": {"size": [750, 100], "at": {"n20": [20, 10], "n21": [100, 10], "n22": [180, 10], "n23": [260, 10], "n24": [340, 10]}},
  "Component39": {"size": [750, 200], "at": {"com_player_info": [600, 10], "n47": [20, 100, 120, 24], "n48": [140, 90, 600, 60]}, "lists": {"n48": "Com_ferris_history_item"}},
  "Com_silver_container": {"size": [750, 1334]}
})";

}  // namespace

// The tables are built once and live until the program ends, so callers may keep the reference.
// The first call parses all three, whichever package it asks for; later calls only choose.
const BindingTable& BindingsOf(GreedyPackage package) {
  // The standard and half-screen tables are parsed under the same id and the same name "Greedy".
  // Neither tells the two apart, so the enum value must, and the two packages cannot sensibly be
  // registered side by side.
  static const BindingTable standard = BindingTable::Parse("j26ui287", "Greedy", kStandard);
  // Passing false takes the first id column and the lines marked G.
  static const BindingTable carnival = BindingTable::Parse("j26ui287", "Greedy", CarnivalLines(false));
  // Passing true takes the second id column and the lines marked G2. This package has an id and a
  // name of its own, so it can be loaded next to the half-screen one.
  static const BindingTable carnival2 = BindingTable::Parse("e1h4dmrp", "Greedy2", CarnivalLines(true));
  // There is no default case, so a compiler that warns about unhandled enumerators can point here
  // when a package is added.
  switch (package) {
    case GreedyPackage::Standard: return standard;
    case GreedyPackage::Carnival: return carnival;
    case GreedyPackage::Carnival2: return carnival2;
  }
  // Reached only by a value without a case above, such as a number cast to the enum.
  throw std::logic_error("no such greedy package");
}

// Unlike the bindings, the design is not kept: each call parses the layout parts again and returns
// a new value.
engine::ui::PackageDesign PackageOf(GreedyPackage package) {
  // Every package starts with the wheel. Its cells fill the design exactly: cell 2 ends at 440 +
  // 120 = 560 across and cell 4 at 350 + 110 = 460 down. Each content layout puts com_ferris at 95
  // from the left, which centres it, as 95 + 560 + 95 = 750; a change of the wheel's width means
  // changing those places too.
  std::vector<const char*> parts{kWheelLayout};
  // The standard edition needs one more part, the carnival packages two.
  if (package == GreedyPackage::Standard) {
    parts.push_back(kStandardLayout);
  } else {
    // Both carnival layouts take this part, so a size changed in it changes in the half-screen and
    // the full-screen package alike.
    parts.push_back(kCarnivalSharedLayout);
    // The two screens differ in more than height. The half-screen layout places com_player_info
    // and the list n48 inside Com_bottom; the full-screen one places them inside Component39,
    // which its content holds as n50. The full-screen part also has no "images" entry: the
    // com_item pictures are listed only for the packages named "Greedy".
    parts.push_back(package == GreedyPackage::Carnival ? kCarnivalLayout : kCarnival2Layout);
  }
  // The ordered type keeps keys in the order they were added, where the plain json type would sort
  // them by name. The written layout therefore follows the order of the parts.
  nlohmann::ordered_json layout = nlohmann::ordered_json::object();
  // update works on top-level keys only: an entry that appears in two parts is replaced whole by
  // the later one, not merged field by field. As they stand, the parts put together for a package
  // share no top-level key. To override one place of a shared item, a later part would have to
  // repeat that item's whole entry, its size and pages included.
  for (const char* part : parts) layout.update(engine::ParseJsonOrThrow<nlohmann::ordered_json>(part));
  // Bindings and layout must be of the same package, because the same class can have different
  // children in each; n50 in Com_game_content, for one, exists only in the full-screen table. The
  // merged layout is turned back into text for the call.
  return BuildPackage(BindingsOf(package), engine::WriteJson(layout));
}

// The path is relative and the caller puts the greedy folder in front, as the wheel test's Board
// does.
std::string PackageFileOf(GreedyPackage package) {
  switch (package) {
    // This file and the half-screen carnival one are both called Greedy.json, after the package
    // name they share, so the folder alone keeps the editions apart.
    case GreedyPackage::Standard: return "assets/standard/Greedy.json";
    case GreedyPackage::Carnival: return "assets/carnival/Greedy.json";
    case GreedyPackage::Carnival2: return "assets/carnival/Greedy2.json";
  }
  // A new package needs a case here and in BindingsOf. PackageOf has no such check of its own: it
  // treats each value other than Standard as carnival, and an unknown one is stopped only by the
  // throw in BindingsOf.
  throw std::logic_error("no such greedy package");
}

}  // namespace betting_b::greedy
