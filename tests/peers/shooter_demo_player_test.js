// Checks of the demo main server's player (shooter_demo_player.js): each lobby request's
// answer and refusals, the changes carried into later answers and the record, the battle's
// start and report, and the road line. Exits with status 1 on the first failed check.
'use strict';
const assert = require('assert');
const { createPlayer, GOLD_OFFERS, LEVEL_UP_GOLD, QUEST_SCORE } = require('./shooter_demo_player');

let clock = 1000;
const player = createPlayer({ now: () => clock });
const ask = (name, fields) => player.answer(name, fields);
const record = () => ask('PlayerInfoR', {}).fields.info;

// The connection sequence: every table is the latest, the sign-in, the lists.
const tables = ask('TableR', { Names: ['lua', 'scenes'], Versions: [1, 2] });
assert.strictEqual(tables.type, 'TableA');
assert.deepStrictEqual(tables.fields.Rlts, ['HasLatest', 'HasLatest']);
assert.deepStrictEqual(tables.fields.Names, ['lua', 'scenes']);
assert.strictEqual(player.road(), 'not signed in, 0 lobby actions, no stage reported');
assert.strictEqual(ask('LoginR', { ID: 'DV-x' }).fields.NeedRelogin, false);
const start = record();
assert.strictEqual(start.ChapterIndex, 1);
assert.strictEqual(start.ChapterLevel, 1);
assert.deepStrictEqual(ask('AllMembersR', {}).fields.members.map((m) => [m.cfgId, m.owned]), [[1, true], [2, true]]);
// A request kept nowhere gets its message's empty answer; the heartbeat a heartbeat.
assert.deepStrictEqual(ask('AllSkinR', {}), { type: 'AllSkinA', fields: {}, note: '' });
assert.strictEqual(ask('Beat', {}).type, 'Beat');
assert.strictEqual(ask('OtherLogin', {}), null);

// Gold exchange: the free offer once a day, the gem offers while the gems last.
let a = ask('ExchangeGoldR', { idx: 1 }).fields;
assert.strictEqual(a.rlt, 'Success');
assert.strictEqual(a.CurGold, start.Gold + GOLD_OFFERS[1].gold);
assert.strictEqual(a.CurGem, start.Gem);
assert.strictEqual(ask('ExchangeGoldR', { idx: 1 }).fields.rlt, 'Other');
a = ask('ExchangeGoldR', { idx: 2 }).fields;
assert.strictEqual(a.CurGem, start.Gem - GOLD_OFFERS[2].gem);
// The gems left for two of the dearest offers and no more; a refusal changes nothing.
for (const rlt of ['Success', 'Success', 'Err_NotEnoughGem']) assert.strictEqual(ask('ExchangeGoldR', { idx: 3 }).fields.rlt, rlt);
a = ask('ExchangeGoldR', { idx: 3 }).fields;
assert.strictEqual(a.CurGem, start.Gem - GOLD_OFFERS[2].gem - 2 * GOLD_OFFERS[3].gem);
assert.strictEqual(a.CurGold, start.Gold + GOLD_OFFERS[1].gold + GOLD_OFFERS[2].gold + 2 * GOLD_OFFERS[3].gold);
assert.strictEqual(ask('ExchangeGoldR', { idx: 9 }).fields.rlt, 'Other');
const gold = record().Gold;
assert.strictEqual(gold, a.CurGold);

// A chick's level-up costs gold by its level, shows in the roster and the record.
a = ask('UpgradeMemberR', { cfgId: 2 }).fields;
assert.strictEqual(a.rlt, 'Success');
assert.strictEqual(a.member.lv, 2);
assert.strictEqual(a.curGold, gold - LEVEL_UP_GOLD);
assert.strictEqual(ask('AllMembersR', {}).fields.members.find((m) => m.cfgId === 2).lv, 2);
assert.strictEqual(record().Gold, gold - LEVEL_UP_GOLD);
assert.strictEqual(ask('UpgradeMemberR', { cfgId: 7 }).fields.rlt, 'Other');

// Composition: three unworn pieces of one kind and quality become one of the next quality.
for (const ids of ['11,12', '11,11,12', '11,12,99']) {
  assert.deepStrictEqual(ask('CompositionEquipmentR', { ids }).fields, {}, ids);
}
a = ask('CompositionEquipmentR', { ids: '11,12,13' }).fields;
assert.strictEqual(a.newEquipment.length, 1);
assert.strictEqual(a.newEquipment[0].quality, 2);
assert.deepStrictEqual(ask('AllEquipmentR', {}).fields.equipments.map((e) => [e.id, e.quality]),
                       [[a.newEquipment[0].id, 2]]);

// Daily quests: a reached one is claimed once, an unreached one not at all.
a = ask('ReceiveQuestRewardR', { cfgId: 1 }).fields;
assert.deepStrictEqual(a, { rlt: 'Success', curBpScore: QUEST_SCORE });
assert.strictEqual(ask('ReceiveQuestRewardR', { cfgId: 1 }).fields.rlt, 'Err_HasReceived');
assert.strictEqual(ask('ReceiveQuestRewardR', { cfgId: 4 }).fields.rlt, 'Err_UnReach');
const quests = ask('QuestInfosR', {}).fields;
assert.strictEqual(quests.score, QUEST_SCORE);
assert.strictEqual(quests.questInfos.find((q) => q.cfgId === 1).hasReceived, true);
assert.strictEqual(ask('BattlePassInfoR', {}).fields.curScore, QUEST_SCORE);

// The sign-in calendar: the next day only, once a day.
assert.strictEqual(ask('ReceiveNewSignRewardR', { idx: 2 }).fields.rlt, 'Other');
assert.strictEqual(ask('ReceiveNewSignRewardR', { idx: 1 }).fields.rlt, 'Success');
assert.strictEqual(record().NewSignIndex, 1);
assert.strictEqual(ask('ReceiveNewSignRewardR', { idx: 2 }).fields.rlt, 'Err_HasReceived');
clock += 24 * 60 * 60;
assert.strictEqual(ask('ReceiveNewSignRewardR', { idx: 2 }).fields.rlt, 'Success');
assert.strictEqual(player.road(), 'signed in, 9 lobby actions, no stage reported');

// The battle: the start costs energy; the report adds its gold and moves a won chapter on.
const energy = record().Energy;
a = ask('StartFightR', { chapterIndex: 1, chapterLevel: 1, isContinue: false, activeId: 0 });
assert.strictEqual(a.fields.rlt, 'Success');
assert.strictEqual(record().Energy, energy - 5);
const before = record().Gold;
a = ask('FinishFightR', { isWin: true, chapterIndex: 1, chapterLevel: 1, fightChicks: '1', rewardGold: 100 }).fields;
assert.strictEqual(a.rewardGold, 100);
assert.deepStrictEqual(a.fightChicks.map((m) => m.cfgId), [1]);
assert.strictEqual(record().Gold, before + 100);
assert.strictEqual(record().ChapterIndex, 2);
assert.strictEqual(record().ChapterLevel, 1);
// A lost battle moves nothing on.
ask('FinishFightR', { isWin: false, chapterIndex: 2, chapterLevel: 1, fightChicks: '', rewardGold: 0 });
assert.strictEqual(record().ChapterIndex, 2);
ask('FinishFightR', { isWin: false, chapterIndex: 2, chapterLevel: 1, fightChicks: '', rewardGold: 0 });
assert.strictEqual(player.road(), 'signed in, 9 lobby actions, stage 1-1, 2-1 (2 times) reported');
console.log('shooter demo player: ok');
