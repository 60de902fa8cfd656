#pragma once
// Types of the main server's messages (msg.proto) that headers name, declared: a header that
// only names them (a record passed by reference, a list returned) includes this one, and the
// files that read their members include "shooter/messages/msg.pb.h", whose definitions are
// large. A header that comes to name another type adds it here.

namespace Msg {

enum GameResType : int;

class ActiveInfo;
class ActiveQuestInfosA;
class BattlePassInfoA;
class Equipment;
class GetAdPromotionA;
class Leader;
class Member;
class MemberSkin;
class Player;
class QuestInfosA;
class StartFightA;
class StatisticalInfoA;
class Talent;
class WorkingInfo;
class WorkingReward;

}  // namespace Msg
