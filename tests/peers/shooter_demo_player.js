// One player's state for the loopback shooter main server's demo mode (shooter_main_server.js
// --demo): the record, the roster, the equipment, the daily quests and the sign-in calendar,
// kept in memory, and the answer of each request as the message table gives it. A change that
// an answer makes (gold spent, a level raised, a quest claimed) is carried by every later
// answer, and the record that PlayerInfoR returns holds it too.
//
//   const player = createPlayer();
//   player.answer('ExchangeGoldR', {idx: 2})  -> {type: 'ExchangeGoldA', fields, note}
//   player.road()                             -> "signed in, 5 lobby actions, stage 1-1 reported"
//
// Requests are named by their message (without "The"), fields as protobufjs objects with the
// schema's names. A request the player knows no answer for gets the empty answer of its
// message (the R of its name for A), as a server that keeps nothing for it would send; one
// without such a message gets none (answer returns null). `note` is a short text of what the
// request changed, for the server's one line per request.
//
// The prices: the gold offers as the shipped dgchange table has them (ExchangeGoldR idx 1 free
// once a day, idx 2 and 3 for gems); the demo's own for the rest: a chick's next level for 100 gold times its level, three unworn pieces of
// one kind and quality composed into one piece of the next quality, a quest's claim for its
// bp score, the sign-in calendar's next day.
'use strict';

const DAY = 24 * 60 * 60;

// Gold offers by idx: gems asked, gold given (idx 1 is the free one, once a day).
const GOLD_OFFERS = { 1: { gem: 0, gold: 500 }, 2: { gem: 50, gold: 3000 }, 3: { gem: 200, gold: 15000 } };
const LEVEL_UP_GOLD = 100;   // times the chick's current level
const MAX_CHICK_LEVEL = 30;
const QUEST_SCORE = 10;      // bp score of one claimed quest

// Lobby actions: the requests that count in road().
const LOBBY_ACTIONS = new Set(['ExchangeGoldR', 'UpgradeMemberR', 'CompositionEquipmentR', 'ReceiveQuestRewardR',
                               'ReceiveNewSignRewardR']);

function createPlayer(options = {}) {
  const now = options.now || (() => Math.floor(Date.now() / 1000));
  const record = {
    ID: 1001, Name: 'demo', Gem: 500, Gold: 1000, Power: 60, Energy: 60, Exp: 0, Lv: 1,
    ChapterIndex: 1, ChapterLevel: 1, NewSignIndex: 0, NewSignRefreshTime: 0, CurLeader: 1,
    FinishedGuideStep: 100, NextFreeGoldBoxTime: 0, CurEquipment: '',
    // The lobby's pages of chicks, shop and captains, the sign-in calendar and the daily quests.
    UnlockedFight: '1,3,6,8,18',
  };
  // The squad: the chicks the record owns (ids as the demo content's chick prefabs); chick 1
  // holds the pieces its next level asks for in the shipped roles_quality table.
  const members = [
    { id: 1, cfgId: 1, lv: 1, owned: true, quality: 1, exp: 0, piceCnt: 5, EnhanceNeedPice: 10, skinId: 0 },
    { id: 2, cfgId: 2, lv: 1, owned: true, quality: 1, exp: 0, piceCnt: 0, EnhanceNeedPice: 10, skinId: 0 },
  ];
  const leaders = [{ id: 1, cfgId: 1, lv: 1, owned: true, adTimes: 0, euquipmentIds: '' }];
  // Three unworn pieces of one kind and quality: one composition's worth (kind 1 of the
  // shipped equipment table).
  const equipments = [
    { id: 11, cfgId: 1, lv: 1, quality: 1, isAdPromotion: false },
    { id: 12, cfgId: 1, lv: 1, quality: 1, isAdPromotion: false },
    { id: 13, cfgId: 1, lv: 1, quality: 1, isAdPromotion: false },
  ];
  let nextEquipmentId = 100;
  // Two daily quests of the shipped quest table at level 1 (whose target is 3): one reached,
  // one not begun.
  const quests = [
    { cfgId: 1, progress: 3, hasReceived: false, lv: 1 },
    { cfgId: 4, progress: 0, hasReceived: false, lv: 1 },
  ];
  let questScore = 0;
  let bpScore = 0;
  let questRefreshAt = now() + DAY;
  const counts = { signedIn: false, lobby: 0, reported: [] };

  const member = (cfgId) => members.find((m) => m.cfgId === cfgId);
  const handlers = {
    TableR: (r) => ({ Rlts: (r.Names || []).map(() => 'HasLatest'), Names: r.Names || [], Datas: [] }),
    LoginR: () => {
      counts.signedIn = true;
      return { fields: { NeedRelogin: false, isIOSVerify: false }, note: 'signed in' };
    },
    PlayerInfoR: () => ({ info: { ...record } }),
    AllLeadersR: () => ({ leaders }),
    AllMembersR: () => ({ members }),
    AllEquipmentR: () => ({ equipments }),
    QuestInfosR: () => ({ isNew: false, score: questScore, hasReceived: false, questInfos: quests,
                          refreshTime: Math.max(questRefreshAt - now(), 0) }),
    BattlePassInfoR: () => ({ curScore: bpScore, season: 1, seasonEndTime: 30 * DAY, nextSeasonBeginTime: 31 * DAY }),
    // The lobby's ad offer: the shipped shouyingli table's first row, which the lobby looks up
    // (its system opens at a later chapter, so no offer window comes up).
    GetAdPromotionR: () => ({ cfgId: 1, remainingTime: 0, adTimes: 0, ShowTimes: 0 }),

    ExchangeGoldR: (r) => {
      const offer = GOLD_OFFERS[r.idx];
      if (!offer) return { fields: { rlt: 'Other' }, note: 'no offer ' + r.idx };
      if (r.idx === 1 && record.NextFreeGoldBoxTime > now()) return { fields: { rlt: 'Other' }, note: 'not yet' };
      if (record.Gem < offer.gem) return { fields: { rlt: 'Err_NotEnoughGem', CurGem: record.Gem, CurGold: record.Gold } };
      record.Gem -= offer.gem;
      record.Gold += offer.gold;
      if (r.idx === 1) record.NextFreeGoldBoxTime = now() + DAY;
      return {
        fields: { rlt: 'Success', CurGem: record.Gem, CurGold: record.Gold,
                  NextFreeGoldBoxTime: r.idx === 1 ? DAY : 0 },
        note: `gold ${record.Gold}, gems ${record.Gem}`, done: true,
      };
    },
    UpgradeMemberR: (r) => {
      const m = member(r.cfgId);
      if (!m) return { fields: { rlt: 'Other' }, note: 'no chick ' + r.cfgId };
      if (m.lv >= MAX_CHICK_LEVEL) return { fields: { rlt: 'Err_HasFull', member: m, curGold: record.Gold } };
      const cost = LEVEL_UP_GOLD * m.lv;
      if (record.Gold < cost) return { fields: { rlt: 'Err_NotEnoughGold', member: m, curGold: record.Gold } };
      record.Gold -= cost;
      m.lv += 1;
      return { fields: { rlt: 'Success', member: m, curGold: record.Gold },
               note: `chick ${m.cfgId} level ${m.lv}, gold ${record.Gold}`, done: true };
    },
    CompositionEquipmentR: (r) => {
      const ids = String(r.ids || '').split(',').filter((s) => s !== '').map(Number);
      const pieces = ids.map((id) => equipments.find((e) => e.id === id));
      const first = pieces[0];
      const same = first && pieces.every((p) => p && p.cfgId === first.cfgId && p.quality === first.quality);
      if (ids.length < 3 || new Set(ids).size !== ids.length || !same) return { fields: {}, note: 'refused ' + r.ids };
      for (const id of ids) equipments.splice(equipments.findIndex((e) => e.id === id), 1);
      const made = { id: ++nextEquipmentId, cfgId: first.cfgId, lv: 1, quality: first.quality + 1, isAdPromotion: false };
      equipments.push(made);
      return { fields: { newEquipment: [made] }, note: `piece ${made.id} of quality ${made.quality}`, done: true };
    },
    ReceiveQuestRewardR: (r) => {
      const q = quests.find((x) => x.cfgId === r.cfgId);
      if (!q || q.progress < 1) return { fields: { rlt: 'Err_UnReach', curBpScore: bpScore } };
      if (q.hasReceived) return { fields: { rlt: 'Err_HasReceived', curBpScore: bpScore } };
      q.hasReceived = true;
      questScore += QUEST_SCORE;
      bpScore += QUEST_SCORE;
      return { fields: { rlt: 'Success', curBpScore: bpScore }, note: `quest ${q.cfgId} claimed, bp ${bpScore}`, done: true };
    },
    ReceiveNewSignRewardR: (r) => {
      if (r.idx !== record.NewSignIndex + 1) return { fields: { rlt: 'Other' }, note: 'not day ' + r.idx };
      if (record.NewSignRefreshTime > now()) return { fields: { rlt: 'Err_HasReceived' } };
      record.NewSignIndex += 1;
      record.NewSignRefreshTime = now() + DAY;
      return { fields: { rlt: 'Success', newSignRefreshTime: DAY }, note: `sign-in day ${record.NewSignIndex}`, done: true };
    },
    StartFightR: (r) => {
      if (record.Energy < 5 && !r.isContinue) return { fields: { rlt: 'Err_NotEnoughPower' } };
      if (!r.isContinue) record.Energy -= 5;
      return { fields: { rlt: 'Success', fightTimes: 1 }, note: `stage ${r.chapterIndex}-${r.chapterLevel}` };
    },
    SceneSettingR: (r) => ({ rlt: 'HasLatest', name: r.name }),
    FinishFightR: (r) => {
      const stage = `${r.chapterIndex}-1`;  // a battle starts at a chapter's first level
      const gold = Math.max(r.rewardGold || 0, 0);
      record.Gold += gold;
      if (r.isWin && r.chapterIndex === record.ChapterIndex) {
        record.ChapterIndex += 1;
        record.ChapterLevel = 1;
      }
      counts.reported.push(stage);
      const fightChicks = String(r.fightChicks || '').split(',').map(Number).map(member).filter(Boolean);
      return {
        fields: { rewardGold: gold, rewardEnergy: 0, curPlayerExp: record.Exp, curPlayerLv: record.Lv, fightChicks },
        note: `stage ${stage} ${r.isWin ? 'won' : 'lost'}, gold ${record.Gold}, chapter ${record.ChapterIndex}`,
      };
    },
    FinishGuideR: (r) => {
      record.FinishedGuideStep = r.guideIndex;
      return {};
    },
  };

  return {
    record,
    members,
    equipments,
    quests,
    // The answer to request `name` with `fields`: {type, fields, note} or null.
    answer(name, fields) {
      if (name === 'Beat') return { type: 'Beat', fields: {}, note: '' };
      if (!name.endsWith('R')) return null;
      const handler = handlers[name];
      let out = handler ? handler(fields || {}) : {};
      if (out.fields === undefined) out = { fields: out };
      if (out.done && LOBBY_ACTIONS.has(name)) counts.lobby++;
      return { type: name.slice(0, -1) + 'A', fields: out.fields, note: out.note || '' };
    },
    // The road so far, e.g. "signed in, 5 lobby actions, stage 1-1 reported".
    road() {
      const parts = [counts.signedIn ? 'signed in' : 'not signed in'];
      parts.push(`${counts.lobby} lobby action${counts.lobby === 1 ? '' : 's'}`);
      // Each stage once, with how often it was reported when more than once.
      const times = new Map();
      for (const stage of counts.reported) times.set(stage, (times.get(stage) || 0) + 1);
      const stages = [...times].map(([stage, n]) => (n > 1 ? `${stage} (${n} times)` : stage));
      parts.push(stages.length > 0 ? `stage ${stages.join(', ')} reported` : 'no stage reported');
      return parts.join(', ');
    },
  };
}

module.exports = { createPlayer, GOLD_OFFERS, LEVEL_UP_GOLD, QUEST_SCORE };
