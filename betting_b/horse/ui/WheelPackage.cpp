/*
 * Describes the horse race's UI package in two strings and turns them into the objects the rest of
 * the game uses. The first string lists the classes with their item ids, controllers, children and
 * transitions; the second gives sizes, places, controller pages, list items and transition
 * details. The table is parsed from the first alone and serves to bind classes to package items,
 * while the package design joins that table with the second. Both strings refer to classes and
 * children by name, so a rename has to be made in each of them and in the paths the views look up.
 */
#include "betting_b/horse/ui/WheelPackage.h"

namespace betting_b::horse {
namespace {

// Class, item id, button; controllers | children | transitions, each in binding order.
const char* kWheel = R"(
btn_rank qz9397v button | button | n0:image n1:image |
btn_shop xyrzahb button | button | n0:image n1:image |
Button1 qc4lwtx button | button | n0:Component142 |
Button2 mb2k4a button | button | n0:image n1:image n2:image |
Button3 ggl93 button | button | n0:image n1:image |
Button4 sq4j91 button | c1 c2 | n5:image n1:image n9:movie n4:Component147 n10:Component148 | t0
Button14 ht3ak button | button | n0:image |
Button18 yuuzv9 button | button | n0:image title:text |
Button19 zn0qd button | button | n0:image n1:image |
Button20 as2e48 button | button | n1:image n0:image |
Button21 jwrf56a button | button | n1:image n0:image |
Button22 k4ij780 button | button | n1:image n0:image |
Button23 n5d33z button | button | n1:image n0:image |
Button24 mje6m button | button | n1:image n0:image |
Com_reward_number wo5ofe | | n121:text | t0 t1
Com_silver hk9f4 | c1 | n3:Component134 n16:Button20 n17:Button21 n18:Button22 n19:Button24 n20:Button23 |
Com_silver_container tfk7tg | | n0..99:Com_silver |
Component1 ald4u | c1 lang | n31:text locale_xiazhu:loader locale_youxi:loader locale_fajiang:loader locale_jijiang:loader |
Component3 g9ysc | c1 | n33:image n34:loader n39:image n40:image n41:image n42:loader |
Component5 t5ud8 button | | n36:image |
Component21 mb3z6kl | | n8:text |
Component22 lzt2o button | | n62:Component63 n70:Component62 n97:image | t0 t1 t2 t3
Component26 t3ddog | | n90..95:image |
Component29 kcwnkt button | button | locale_hui:loader locale_xiazhu05:loader |
Component30 mn1fzw button | button | locale_hui:loader locale_xiazhu06:loader |
Component31 tbsodor button | button | locale_hui:loader locale_xiazhu01:loader |
Component32 ug8g4 button | button | locale_hui:loader locale_xiazhu02:loader |
Component33 a3pjgp button | button | locale_hui:loader locale_xiazhu03:loader |
Component34 a9mssq button | button | locale_hui:loader locale_xiazhu04:loader |
Component35 qyzbv94 | | n62:image |
Component60 n0ixo | | bg_jpg:loader n130:image beijingcao:component n85:image off1:graph n15:Component1 n73:list n114:Component141 n80:Component145 n128:Button1 com_silver_container:Com_silver_container | t1
Component61 ohr9i0t | | bg_jpg:loader bg_lock02:component bg_lock03:graph maxunhuan01:component bg_lock01:component win007:graph win008:graph bg2_jpg:loader n75:Component64 jieshuoyuan:graph | t0 t1 t2
Component62 ws3rioe | c1 | n70:Component31 n88:Component32 n89:Component33 n90:Component34 n91:Component29 n92:Component30 |
Component63 utv0hxl | c1 lang | n62:Component35 n75:image n76:image n77:image n78:image n79:image n80:image n65:image n66:image n67:image n68:image n69:image n64:image n81:text n82:text n83:text n84:text n86:text n95:image n96:image n97:image n98:image n99:image n101:image n102:image |
Component64 p7x7hn7 | | n75:image n89:Component26 |
Component132 uoulj button | | n5:image title:text |
Component134 r7few9 button | button | n83:image n80:image |
Component135 b8gxsm | | n24:Component136 |
Component136 zrcb69 | c1 | n24:text n23:image n22:image n26:image n25:image n28:image n27:image n29:image n30:image n31:image n32:image n33:image n34:image |
Component138 bod4wpq | | n117:Component3 n119:text |
Component139 lo55j | | n120:image n116:image n122:image |
Component140 zbonpx | | n120:Component139 n123:text n124:text | t0
Component141 ypsth9s | | n114:list n115:image n120:Component140 com_reward_1..6:Com_reward_number |
Component142 bahd1fr | | n124:image n125:image n127:loader |
Component144 fcsue | | n0:image n1:text |
Component145 r1g7e0 | c1 | n101:image n80:Component134 n90:Button20 n91:Button21 n92:Button22 n93:Button23 n94:Button24 n102:Component146 |
Component146 ks4fwf | | n15:image n18:image n17:text n5:Component5 |
Component147 xey6nih | | n4:image n11:image n12:text |
Component148 df5r4 | | n10:image n12:text |
hud2 ukyzq4 | | n22:Button2 n23:Button3 n26:Button19 btn_shop:btn_shop btn_rank:btn_rank n24:Button4 |
Popup_bankrupt ogut0sb | | n6:Button14 |
Popup_history mshs0pi | | n19:image n26:list n33:text n35:graph n36:graph n37:text n38:group |
Popup_jiazai kdurzxf | | n0:movie |
Popup_mini q2fo2x | | |
Popup_rule iweyp | | n4:image n6:Button14 n7:text n8:Component21 n11:image n13:group |
Popup_tongyong nwjoc | | n0:image n3:text n7:Component132 n8:Button18 n18:group |
Popup_win r8r2a | | win:component win02:graph |
Popup_zhongjiang s0dwq | | n0:Component144 | t0
UI_horse da151n | c1 | n80:Component60 n81:Component61 com_loading:Popup_jiazai hud:hud2 |
)";

// Sizes and places (design units, 750 x 1334), controller pages, list items and transitions.
// The race scene lies over the board and shows only on the race's page of the main view's
// `c1`; the coins' layer over the board lets taps through to the cells and chips.
const char* kLayout = R"({
  "UI_horse": {"size": [750, 1334], "at": {"n80": [0, 0], "n81": [0, 0], "com_loading": [0, 0, 750, 1334], "hud": [0, 0]}, "gears": {"n81": ["c1", [1]]}},
  "Popup_jiazai": {"size": [750, 1334]},
  "hud2": {"size": [750, 90], "at": {"n22": [610, 10], "n23": [530, 10], "n26": [450, 10], "btn_shop": [100, 10], "btn_rank": [20, 10], "n24": [20, 90]}},
  "btn_rank": {"size": [70, 70]},
  "btn_shop": {"size": [70, 70]},
  "Button2": {"size": [60, 60]},
  "Button3": {"size": [60, 60]},
  "Button19": {"size": [60, 60]},
  "Button4": {"size": [64, 64], "pages": {"c1": 3}, "trans": {"t0": {"target": "n4", "property": "scale", "duration": 0.6, "from": [1.2, 1.2], "to": [1, 1]}}},
  "Component60": {"size": [750, 1334], "at": {"bg_jpg": [0, 0, 750, 1334], "n15": [175, 120], "n73": [15, 260, 720, 640], "n114": [0, 920], "n80": [0, 1180], "n128": [640, 120], "com_silver_container": [0, 0, 750, 1334]}, "untouchable": ["com_silver_container"], "lists": {"n73": "Component22"}, "trans": {"t1": {"target": "n73", "property": "alpha", "duration": 0.4, "from": [0], "to": [1]}}},
  "Component1": {"size": [400, 100], "pages": {"c1": 5}, "at": {"n31": [150, 40, 100, 40]}},
  "Component22": {"size": [240, 320], "at": {"n62": [0, 0], "n70": [0, 260]}},
  "Component63": {"size": [240, 260], "pages": {"c1": 6}, "at": {"n81": [10, 150, 110, 24], "n82": [10, 180, 110, 24], "n83": [120, 150, 110, 24], "n84": [120, 180, 110, 24], "n86": [60, 210, 120, 30]}},
  "Component62": {"size": [240, 60], "pages": {"c1": 6}},
  "Component141": {"size": [750, 250], "at": {"n114": [0, 0, 560, 120], "n120": [580, 0], "com_reward_1": [0, 130], "com_reward_2": [110, 130], "com_reward_3": [220, 130], "com_reward_4": [330, 130], "com_reward_5": [440, 130], "com_reward_6": [580, 130]}, "lists": {"n114": "Component138"}},
  "Component138": {"size": [110, 120], "at": {"n117": [15, 0], "n119": [0, 90, 110, 24]}},
  "Component3": {"size": [80, 80], "at": {"n34": [5, 5, 70, 70]}},
  "Component140": {"size": [160, 120]},
  "Com_reward_number": {"size": [100, 30], "at": {"n121": [0, 0, 100, 30]}, "trans": {"t0": {"target": "n121", "property": "alpha", "duration": 0.5, "from": [0], "to": [1]}, "t1": {"target": "n121", "property": "alpha", "duration": 0.5, "from": [0], "to": [1]}}},
  "Component145": {"size": [750, 150], "at": {"n80": [20, 20], "n90": [110, 20], "n91": [200, 20], "n92": [290, 20], "n93": [380, 20], "n94": [470, 20], "n102": [560, 30]}},
  "Component134": {"size": [80, 80]},
  "Button20": {"size": [80, 80]},
  "Button21": {"size": [80, 80]},
  "Button22": {"size": [80, 80]},
  "Button23": {"size": [80, 80]},
  "Button24": {"size": [80, 80]},
  "Component146": {"size": [180, 60], "at": {"n17": [10, 18, 120, 24], "n5": [135, 10]}},
  "Component5": {"size": [40, 40]},
  "Com_silver": {"size": [30, 30], "pages": {"c1": 6}},
  "Com_silver_container": {"size": [750, 1334]},
  "Button1": {"size": [80, 80]},
  "Component61": {"size": [750, 1334], "at": {"bg_jpg": [0, 0, 750, 1334], "bg_lock02": [0, 0, 750, 600], "maxunhuan01": [0, 300, 750, 700], "bg2_jpg": [0, 1000, 750, 334], "n75": [0, 1040]}},
  "Component64": {"size": [750, 80], "at": {"n89": [0, 20]}},
  "Component26": {"size": [700, 40], "at": {"n90": [0, 0, 30, 30], "n91": [0, 0, 30, 30], "n92": [0, 0, 30, 30], "n93": [0, 0, 30, 30], "n94": [0, 0, 30, 30], "n95": [0, 0, 30, 30]}},
  "Popup_history": {"size": [600, 900], "at": {"n26": [40, 120, 520, 700], "n33": [150, 30, 300, 40]}, "lists": {"n26": "Component135"}},
  "Component135": {"size": [520, 80]},
  "Component136": {"size": [520, 80], "pages": {"c1": 6}, "at": {"n24": [300, 20, 200, 40]}},
  "Popup_rule": {"size": [600, 900], "at": {"n6": [540, 10], "n7": [150, 30, 300, 40], "n8": [40, 120]}},
  "Component21": {"size": [520, 700], "at": {"n8": [0, 0, 520, 700]}},
  "Popup_bankrupt": {"size": [600, 400], "at": {"n6": [540, 10]}},
  "Popup_tongyong": {"size": [600, 400], "at": {"n3": [50, 40, 500, 120], "n7": [360, 300], "n8": [80, 300]}},
  "Button18": {"size": [160, 60]},
  "Component132": {"size": [160, 60]},
  "Popup_zhongjiang": {"size": [500, 400], "at": {"n0": [50, 100]}, "trans": {"t0": {"target": "n0", "property": "alpha", "duration": 0.5, "from": [0], "to": [1]}}},
  "Component144": {"size": [400, 200], "at": {"n1": [50, 80, 300, 40]}},
  "Popup_win": {"size": [750, 800], "at": {"win": [0, 0, 750, 800]}},
  "images": ["1hao", "2hao", "3hao", "4hao", "5hao", "6hao"]
})";

}  // namespace

// Gives the table used for binding and for building the design. In a row, the word button after
// the item id marks a button class, while a button between the first bars is a controller's name:
// Button1 has both, Component5 only the mark, Com_silver neither. Children are written as name and
// kind, the kind being a plain one such as image or text, or another class of the table. A range
// stands for numbered children, so com_reward_1..6:Com_reward_number gives six fields. Their order
// is kept and tested, so new children should not be slotted in carelessly.
const BindingTable& WheelBindings() {
  // Parsed once, on the first call, and kept until the process ends; C++ makes this first use safe
  // across threads. The first argument is the package id that begins each item's address, the
  // second the package name used to create objects by class name. Swapping them would break both
  // kinds of lookup.
  static const BindingTable table = BindingTable::Parse("hbp5g92r", kWheelPackage, kWheel);
  // Returned by reference because bound objects keep pointers to its rows, and tests compare those
  // addresses. A copy of the table would hold equal rows at other addresses, so code that needs a
  // row's identity must keep the reference.
  return table;
}

// Builds a new design on each call and returns it by value, from the shared table and the layout.
// The layout is keyed by class name, and a class may go without an entry, as Component35 does. Its
// numbers depend on each other: the board's list n73 is 720 x 640 and its cells, Component22, are
// 240 x 320, which leaves room for exactly three columns and two rows, the six horses. The shipped
// wheel package is this design written as JSON, so after a change to either string that file must
// be written again with famb_write_packages and copied to the demo.
engine::ui::PackageDesign WheelPackage() { return BuildPackage(WheelBindings(), kLayout); }

}  // namespace betting_b::horse
