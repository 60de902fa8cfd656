// The family-B game server for tests and the demo: one WebSocket server on 127.0.0.1 (port 0)
// speaking Pomelo (npm ws and the reference codec pomelo-protocol), with the gates of the four
// games and a connector per game. It prints one JSON line per event and takes one JSON
// command per line on its standard input; it exits when its input ends.
//
// Usage: node famb_server.js [--tls CERT KEY] [--access CODE] [--code HOSTCODE] [--token TOKEN]
//                            [--rounds BET GAME REWARD]
//   --rounds: greedy rounds (G and C, each its own) on the server clock from the game's first
//   sign-in, each phase (bet, game, reward) lasting the given seconds, the phase pushes
//   carrying "nextts"; the winning cells are seeded (8, 3, 6, 1, 5, 2, 7, 4, again), so the
//   first round is known. The result is in the phase-2 push, the reward record in the phase-3
//   push ("bet", "my": {"reward"}; G "topRewardPlayers" and "otherReward", C "maxRewardUsers"
//   with "avatar", "username", "bet", "reward"); another player bets 200 on cell 2 halfway
//   through each bet phase ("onOtherBetChange"); the viewer's bets are answered with "user"
//   and echoed as "onBetChange" (refused, code 500, outside the bet phase). C also answers
//   "getRanking" {"type": 1..4} ("my", "ranking", "restSeconds"; the viewer scores the
//   rounds' winnings) and "getMyRanking" ("score", "rank"). Each phase is printed to stderr,
//   and the rounds are told on standard output as the host simulator follows them
//   (tools/hostsim/RoundTracker.h): {game: "greedy" or "carnival", title, round, event:
//   "betting" | "bet" | "reveal" | "payout", ...}.
//   With --rounds the horse race (H) plays its own rounds from its first sign-in, on the same
//   phase lengths: the bet phase carries "listOfScore" (horse 2 has score 150, the others 10),
//   another player bets 200 on horse 3 halfway through it ("onOtherBetChange"); the race phase
//   carries the race of the "race" command below, started 20 s minus the phase's length before
//   the phase (so the phase shows the race's end); horse 2 wins at x3, and each viewer's
//   reward record ("firstHorseId", "bet", "topRewardPlayers", "otherReward", "my": {"reward"})
//   comes in the reward phase's push. The single bet {"unit", "bet"} is answered with "user"
//   and echoed as "onBetChange" (refused, code 500, outside the bet phase). Its rounds are
//   told on standard output as the greedy ones are, as {game: "horse", title: "horse race", ...}.
//   With --rounds the phoenix API also keeps the balance, the rooms' monsters and their
//   histories (see phoenixTable below), and tells each spin on standard output.
//   --access: the gate access code of G and H (default "318"); --code: the host login code the
//   connector takes (default "host-code"); --token: the user token of C (default "user-token").
//
// Events:   {ev: "listening", port}                        always the first line
//           {ev: "connection", conn, game, role}           role "gate" or "connector"
//           {ev: "request", conn, game, role, route, body} every request and notify (body parsed)
//           {ev: "close", conn, game}
// Commands: {cmd: "push", game, route, body}    a push to every connector connection of the game;
//                                               with units in place of body, the body's text as
//                                               UTF-16 units, each encoded on its own (a half that
//                                               is not one of a pair arrives in its 3-byte form)
//           {cmd: "answer", route, body}        the next answer of the route (replaces the built one);
//                                               acknowledged by {ev: "answer", route} once set
//           {cmd: "hold", route}                the next request of the route gets no answer;
//                                               acknowledged by {ev: "hold", route} once set
//           {cmd: "close", game}                closes every connection of the game
//           {cmd: "refuse", n}                  refuses the next n connections
//           {cmd: "heartbeats", on}             answer heartbeats (default) or not
//           {cmd: "room", game, members}        members merged into the game's later login and
//                                               sync replies (G, C and H; null removes a member)
//           {cmd: "race", status, nextts, startTime}
//                                               the horse room enters the phase (default 2, the
//                                               race, started at startTime, default now) and
//                                               pushes it ("onPhaseChange") to every H
//                                               connector; later H login and sync replies carry
//                                               it. The race's data: "startTime", "raceResult"
//                                               with the six horses' "ranking" (horse 2 wins in
//                                               8000 ms) and the winner "firstHorseInfo".
// The phoenix game's HTTP API, on the same port under "/lu_silver_phoenix_api/": POST "login"
// ({"authCode": --code} or, in development, {"userToken": --devtoken}), then "queryMonster",
// "getSlotElement", "queryHistory" and "sync" with the header "authorization" carrying the
// token the login gave. Every answer is JSON with "status", "serverTime" and "error" (0).
// Events:   {ev: "http", method, path, headers, body}   headers as sent: [[name, value], ...]
// Commands: {cmd: "phoenix", path, reply, ...}        the next answer of the path: reply "error"
//                                                     (with error), "notjson", "status" (with
//                                                     status), "hold" (no answer until
//                                                     "release"), "body" (with body), or
//                                                     "merge" (the usual answer, the members
//                                                     of `with` merged in, null removes), or
//                                                     "units" (the text of `units`, UTF-16 units
//                                                     each encoded on its own);
//                                                     answered by {ev: "scripted", path}
//           {cmd: "release", path}                    answers the held requests of the path
// The greedy games' login and sync replies carry the whole room: "user", "roomInfo" (status,
// nextts, phaseData, historyUnit, sysBanker, bet) and the room's configuration. The horse
// race's carry "user", "roomInfo" (status, nextts, phaseData, historyUnit: past winners shaped
// like a race's "firstHorseInfo", bet), "hrScore" (the odds bands) and the room's
// configuration; its bet request is the single-bet form {"unit", "bet"}.
'use strict';
const fs = require('fs');
const http = require('http');
const https = require('https');
const readline = require('readline');
const { WebSocketServer } = require('ws');
const P = require('pomelo-protocol');
const { unitBytes, admit } = require('./peer_io');

const args = process.argv.slice(2);
const opt = { access: '318', code: 'host-code', token: 'user-token', devToken: 'dev-token' };
let tls = null;
for (let i = 0; i < args.length; ++i) {
  if (args[i] === '--tls') { tls = { cert: fs.readFileSync(args[++i]), key: fs.readFileSync(args[++i]) }; }
  else if (args[i] === '--access') opt.access = args[++i];
  else if (args[i] === '--code') opt.code = args[++i];
  else if (args[i] === '--token') opt.token = args[++i];
  else if (args[i] === '--devtoken') opt.devToken = args[++i];
  else if (args[i] === '--rounds') opt.rounds = { 1: +args[++i] * 1000, 2: +args[++i] * 1000, 3: +args[++i] * 1000 };
}

// Gate path to game, and each game's connector path.
const GAMES = {
  '/greedy-gate-1': 'G', '/lu-casino-greedy-gate-1': 'C',
  '/horse-race-silver-coin-gate-2': 'H', '/silver-horse-gate-1': 'H',
};
const connectorPath = (game) => '/connector-' + game;

const out = (o) => process.stdout.write(JSON.stringify(o) + '\n');
const conns = new Map();  // conn -> {ws, game, role}
const nextAnswer = new Map();
const held = new Set();
let next = 0;
let refuse = 0;
let heartbeats = true;
let rid = 0;
const roomMembers = { G: {}, C: {}, H: {} };

// A reply with the members set by the "room" command merged in (null removes one).
function withRoomMembers(c, reply) {
  for (const [k, v] of Object.entries(roomMembers[c.game])) {
    if (v === null) delete reply[k];
    else reply[k] = v;
  }
  return reply;
}

// ----- greedy rounds (--rounds), one per greedy game (G and C)
const RESULTS = [8, 3, 6, 1, 5, 2, 7, 4];
const MULTIS = [5, 5, 5, 5, 10, 15, 25, 45];
const rounds = {};  // game -> {n, status, nextts, pos, bets: {cell: {my, total}}, phaseData}

const greedyConnectors = (game) => [...conns.values()].filter((x) => x.game === game && x.role === 'connector' && x.loggedIn);
const pushGreedy = (game, route, body) => { for (const x of greedyConnectors(game)) push(x.ws, route, body); };

// One round event of a greedy game for the host simulator.
const TITLES = { G: ['greedy', 'greedy wheel'], C: ['carnival', 'carnival wheel'] };
const tell = (game, event, fields) =>
  out({ game: TITLES[game][0], title: TITLES[game][1], round: rounds[game].n, event, ...fields });

// The reward record of viewer x: the standard edition's winners and others' return, or the
// carnival edition's biggest winners.
function rewardRecord(game, r, x, multi, top, mineTotal) {
  const stake = (x.mine || {})[String(r.pos)] || 0;
  const others = (r.bets[String(r.pos)] || { total: 0 }).total;
  const phaseData = { pos: r.pos, bet: r.bets, my: { reward: stake * multi } };
  if (game === 'C') {
    phaseData.maxRewardUsers = top.map((t) => ({ avatar: t.avatar, username: t.username, bet: t.stake, reward: t.rewardCoin }));
  } else {
    phaseData.topRewardPlayers = top.map(({ uid, username, avatar, rewardCoin }) => ({ uid, username, avatar, rewardCoin }));
    phaseData.otherReward = (others - mineTotal) * multi;
  }
  return phaseData;
}

function roundPhase(game, status, silent = false) {
  const r = rounds[game];
  r.status = status;
  r.nextts = Date.now() + opt.rounds[status];
  if (status === 1) {
    r.n += r.started ? 1 : 0;
    r.started = true;
    r.pos = RESULTS[r.n % RESULTS.length];
    r.bets = {};
    for (const x of greedyConnectors(game)) x.mine = {};
    r.phaseData = game === 'C' ? { pos: r.lastPos || 0 } : { pos: r.lastPos || 0, topRewardPlayers: r.top || [] };
    setTimeout(() => {
      if (r.status !== 1) return;
      const cell = '2';
      r.bets[cell] = { my: 0, total: ((r.bets[cell] || {}).total || 0) + 200 };
      pushGreedy(game, 'onOtherBetChange', { code: 200, totalBet: [{ unit: 2, bet: r.bets[cell].total }],
        bets: [{ uid: 'u-other', unit: 2, bet: 200 }], myBets: [] });
    }, opt.rounds[1] / 2);
  } else if (status === 2) {
    r.phaseData = { pos: r.pos };
  }
  process.stderr.write(`${game} round ${r.n} phase ${status} for ${opt.rounds[status]} ms` +
    (status === 2 ? ` result ${r.pos}` : '') + '\n');
  if (status === 1) tell(game, 'betting', { seconds: opt.rounds[1] / 1000 });
  if (status === 2) tell(game, 'reveal', { seconds: opt.rounds[2] / 1000, result: `cell ${r.pos} (x${MULTIS[r.pos - 1]})` });
  if (status === 3) {
    const multi = MULTIS[r.pos - 1];
    const top = [];
    let mineTotal = 0;
    for (const x of greedyConnectors(game)) {
      const stake = (x.mine || {})[String(r.pos)] || 0;
      mineTotal += stake;
      if (stake > 0) top.push({ uid: x.uid, username: 'viewer', avatar: '', stake, rewardCoin: stake * multi });
    }
    r.top = top;
    r.lastPos = r.pos;
    for (const x of greedyConnectors(game)) {
      const stake = (x.mine || {})[String(r.pos)] || 0;
      x.balance = (x.balance === undefined ? 5000 : x.balance) + stake * multi;
      x.score = (x.score || 0) + stake * multi;
      const phaseData = rewardRecord(game, r, x, multi, top, mineTotal);
      push(x.ws, 'onPhaseChange', { code: 200, status, nextts: r.nextts, phaseData });
      r.phaseData = phaseData;
      const staked = Object.values(x.mine || {}).reduce((sum, v) => sum + v, 0);
      if (staked > 0) tell(game, 'payout', { staked, paid: stake * multi, balance: x.balance });
    }
  } else if (!silent) {
    pushGreedy(game, 'onPhaseChange', { code: 200, status, nextts: r.nextts, phaseData: r.phaseData });
  }
  setTimeout(() => roundPhase(game, status === 3 ? 1 : status + 1), opt.rounds[status]);
}

function startRounds(game) {
  if (rounds[game] || !opt.rounds) return;
  rounds[game] = { n: 0 };
  roundPhase(game, 1, true);  // the sign-in's reply tells the first bet phase
}

// A viewer's bet in a round: the stakes join the table, the answer has the balance and the
// bet comes back as "onBetChange".
function roundBet(c, body) {
  const round = rounds[c.game];
  if (round.status !== 1) {
    tell(c.game, 'bet', { accepted: false, reason: 'not the bet phase' });
    return { code: 500 };
  }
  const bets = Array.isArray(body.bets) ? body.bets : [];
  c.mine = c.mine || {};
  c.balance = c.balance === undefined ? 5000 : c.balance;
  const echoed = [];
  for (const b of bets) {
    const cell = String(b.unit);
    const amount = Number(b.bet) || 0;
    if (!(Number(cell) >= 1 && Number(cell) <= 8) || amount <= 0 || amount > c.balance) continue;
    c.balance -= amount;
    c.mine[cell] = (c.mine[cell] || 0) + amount;
    const entry = round.bets[cell] || { my: 0, total: 0 };
    round.bets[cell] = { my: c.mine[cell], total: entry.total + amount };
    echoed.push({ unit: Number(cell), bet: amount, totalBet: c.mine[cell], unitTotalBet: round.bets[cell].total });
  }
  setImmediate(() => push(c.ws, 'onBetChange', { code: 200, uid: c.uid, bets: echoed }));
  if (echoed.length) tell(c.game, 'bet', { accepted: true, bets: echoed.map((b) => `${b.bet} on cell ${b.unit}`).join(', '), balance: c.balance });
  else tell(c.game, 'bet', { accepted: false, reason: 'no stake the balance covers on cells 1-8' });
  return { code: 200, user: { uid: c.uid, diamond: c.balance } };
}

// The carnival ranking of a period ("type" 1 to 4): the viewer by the rounds' winnings and
// one other player; the period ends at the next midnight (UTC) for the daily kinds (1, 2) and
// at the next Monday for the weekly ones (3, 4).
function ranking(c, type) {
  const other = { uid: 'u-other', username: 'other', avatar: '', score: 300 * type };
  const mine = { uid: c.uid, username: 'viewer', avatar: '', score: c.score || 0 };
  const rows = [mine, other].sort((a, b) => b.score - a.score).map((row, i) => ({ rank: i + 1, ...row }));
  const now = Date.now();
  const day = 86400000;
  const today = Math.floor(now / day);  // day 0 was a Thursday
  const end = (type <= 2 ? today + 1 : today + 7 - ((today + 3) % 7)) * day;
  const my = rows.find((row) => row.uid === c.uid);
  return { code: 200, my: { rank: my.rank, avatar: my.avatar, username: my.username, score: my.score },
    ranking: rows, restSeconds: Math.floor((end - now) / 1000) };
}

// The login or sync reply of a greedy game for connection c.
function roomReply(c, uid) {
  const reply = {
    code: 200,
    user: { uid, username: 'viewer', diamond: 5000, gender: 1 },
    roomInfo: {
      status: 1,
      nextts: Date.now() + 20000,
      phaseData: { pos: 3, topRewardPlayers: [{ username: 'top', reward: 900 }], otherReward: 40 },
      historyUnit: [3, 5, 1],
      sysBanker: { name: 'banker', bet: 200000 },
      bet: { 1: { my: 0, total: 100 } },
    },
    rewardDiamond: 0,
    minForceUpdateVersion: '0.0.1',
    betMax: 100000,
    multis: [5, 5, 5, 5, 10, 15, 25, 45],
    taskUrl: 'https://pages.test/task',
    ruleUrl: 'https://pages.test/rule/{0}',
    rankingUrl: 'https://pages.test/rank',
    exchangeShopUrl: 'https://pages.test/shop',
  };
  const round = rounds[c.game];
  if (round) {
    Object.assign(reply.roomInfo, { status: round.status, nextts: round.nextts, phaseData: round.phaseData, bet: round.bets });
    reply.user.diamond = c.balance === undefined ? 5000 : c.balance;
  }
  if (c.game === 'C') reply.score = round ? c.score || 0 : 10;
  else { reply.taskCount = 1; reply.taskStatus = false; }
  return withRoomMembers(c, reply);
}
const greedy = (c) => c.game === 'G' || c.game === 'C';

// ----- the horse room's phase (the "race" command)
const HORSE_RANKING = [[1, 9000, 'easing1'], [2, 8000, 'easing2'], [3, 9500, 'easing3'], [4, 8000, 'easing4'],
  [5, 8500, 'easing5'], [6, 12000, 'easing6']];
let horseRoom = null;  // {status, nextts, phaseData}
function horsePhase(status, nextts, startTime) {
  const phaseData = status === 2 ? horseRace(startTime) : { topRewardPlayers: [], otherReward: 0 };
  horseRoom = { status, nextts, phaseData };
  for (const x of conns.values()) {
    if (x.game === 'H' && x.role === 'connector') push(x.ws, 'onPhaseChange', { code: 200, status, nextts, phaseData });
  }
}

// ----- horse race rounds (--rounds)
const HORSE_SCORES = [10, 150, 10, 10, 10, 10];
const HORSE_WINNER = 2;
const HORSE_MULTI = 3;  // the band of score 150
let hround = null;  // {n, status, nextts, phaseData, bets: {unit: total}}
// One horse round event for the host simulator.
const tellHorse = (event, fields) => out({ game: 'horse', title: 'horse race', round: hround.n, event, ...fields });
const horseConnectors = () => [...conns.values()].filter((x) => x.game === 'H' && x.role === 'connector' && x.loggedIn);
function horseRace(startTime) {
  return { startTime, raceResult: { ranking: HORSE_RANKING.map(([index, time, easing]) => ({ index, time, easing })) },
    firstHorseInfo: { index: HORSE_WINNER, score: 150, name: 'horse_name_002' } };
}
// The bet table as viewer x sees it.
const horseTable = (x) => {
  const t = {};
  for (const [unit, total] of Object.entries(hround.bets)) t[unit] = { my: (x.mine || {})[unit] || 0, total };
  return t;
};
function horseRoundPhase(status) {
  const r = hround;
  r.status = status;
  r.nextts = Date.now() + opt.rounds[status];
  if (status === 1) {
    r.n += r.started ? 1 : 0;
    r.started = true;
    r.bets = {};
    for (const x of horseConnectors()) x.mine = {};
    r.phaseData = { listOfScore: HORSE_SCORES, topRewardPlayers: r.top || [] };
    setTimeout(() => {
      if (r.status !== 1) return;
      r.bets['3'] = (r.bets['3'] || 0) + 200;
      for (const x of horseConnectors()) {
        push(x.ws, 'onOtherBetChange', { code: 200, totalBet: [{ unit: '3', bet: r.bets['3'] }],
          bets: [{ uid: 'u-other', unit: '3', bet: 200 }], myBets: [] });
      }
    }, opt.rounds[1] / 2);
  } else if (status === 2) {
    r.phaseData = horseRace(Date.now() - Math.max(0, 20000 - opt.rounds[2]));
  }
  process.stderr.write(`horse round ${r.n} phase ${status} for ${opt.rounds[status]} ms\n`);
  if (status === 1) tellHorse('betting', { seconds: opt.rounds[1] / 1000 });
  if (status === 2) tellHorse('reveal', { seconds: opt.rounds[2] / 1000, result: `horse ${HORSE_WINNER} (x${HORSE_MULTI})` });
  if (status === 3) {
    const top = [];
    let mineTotal = 0;
    for (const x of horseConnectors()) {
      const stake = (x.mine || {})[String(HORSE_WINNER)] || 0;
      mineTotal += stake;
      if (stake > 0) top.push({ uid: x.uid, username: 'viewer', avatar: '', rewardCoin: stake * HORSE_MULTI });
    }
    r.top = top;
    const others = (r.bets[String(HORSE_WINNER)] || 0) - mineTotal;
    for (const x of horseConnectors()) {
      const stake = (x.mine || {})[String(HORSE_WINNER)] || 0;
      x.balance = (x.balance === undefined ? 5000 : x.balance) + stake * HORSE_MULTI;
      const phaseData = { firstHorseId: HORSE_WINNER, bet: horseTable(x), topRewardPlayers: top,
        otherReward: others * HORSE_MULTI, my: { reward: stake * HORSE_MULTI } };
      push(x.ws, 'onPhaseChange', { code: 200, status, nextts: r.nextts, phaseData });
      x.rewardRecord = phaseData;
      const staked = Object.values(x.mine || {}).reduce((sum, v) => sum + v, 0);
      if (staked > 0) tellHorse('payout', { staked, paid: stake * HORSE_MULTI, balance: x.balance });
    }
    r.phaseData = { firstHorseId: HORSE_WINNER, topRewardPlayers: top, otherReward: others * HORSE_MULTI };
  } else {
    for (const x of horseConnectors()) push(x.ws, 'onPhaseChange', { code: 200, status, nextts: r.nextts, phaseData: r.phaseData });
  }
  setTimeout(() => horseRoundPhase(status === 3 ? 1 : status + 1), opt.rounds[status]);
}
function startHorseRounds() {
  if (hround || !opt.rounds) return;
  hround = { n: 0, status: 0, bets: {} };
  horseRoundPhase(1);
}
// A viewer's single bet in a horse round.
function horseRoundBet(c, body) {
  const unit = String(body.unit);
  const amount = Number(body.bet) || 0;
  c.balance = c.balance === undefined ? 5000 : c.balance;
  if (hround.status !== 1) {
    tellHorse('bet', { accepted: false, reason: 'not the bet phase' });
    return { code: 500 };
  }
  if (!(Number(unit) >= 1 && Number(unit) <= 6) || amount <= 0 || amount > c.balance) {
    tellHorse('bet', { accepted: false, reason: 'no stake the balance covers on horses 1-6' });
    return { code: 500 };
  }
  c.balance -= amount;
  c.mine = c.mine || {};
  c.mine[unit] = (c.mine[unit] || 0) + amount;
  hround.bets[unit] = (hround.bets[unit] || 0) + amount;
  setImmediate(() => push(c.ws, 'onBetChange', { code: 200, uid: c.uid, unit, bet: amount, totalBet: c.mine[unit],
    unitTotalBet: hround.bets[unit] }));
  tellHorse('bet', { accepted: true, bets: `${amount} on horse ${unit}`, balance: c.balance });
  return { code: 200, user: { uid: c.uid, diamond: c.balance } };
}

// The login or sync reply of the horse race for connection c.
function horseReply(c, uid) {
  const winner = (index, score) => ({ index, score, name: 'horse_name_00' + index });
  const reply = {
    code: 200,
    user: { uid, username: 'viewer', diamond: 5000, gender: 1 },
    roomInfo: {
      status: 1,
      nextts: Date.now() + 20000,
      phaseData: { topRewardPlayers: [{ uid: 'u-9', username: 'top', avatar: '', rewardCoin: 900 }], otherReward: 40 },
      historyUnit: [winner(3, 120), winner(5, 80), winner(1, 300)],
      bet: { 1: { my: 0, total: 100 } },
    },
    rewardDiamond: 0,
    minForceUpdateVersion: '0.0.1',
    betMax: 100000,
    hrScore: [
      { scoreMin: 0, scoreMax: 99, multi: 5.5 },
      { scoreMin: 100, scoreMax: 199, multi: 3 },
      { scoreMin: 200, scoreMax: 399, multi: 1.8 },
    ],
    taskCount: 1,
    taskStatus: false,
    taskUrl: 'https://pages.test/task',
    ruleUrl: 'https://pages.test/rule',
    rankingUrl: 'https://pages.test/rank',
    exchangeShopUrl: 'https://pages.test/shop',
  };
  if (horseRoom) Object.assign(reply.roomInfo, horseRoom);
  if (hround && c.game === 'H') {
    const phaseData = hround.status === 3 && c.rewardRecord ? c.rewardRecord : hround.phaseData;
    Object.assign(reply.roomInfo, { status: hround.status, nextts: hround.nextts, phaseData, bet: horseTable(c) });
    reply.user.diamond = c.balance === undefined ? 5000 : c.balance;
  }
  return withRoomMembers(c, reply);
}
const reply = (c) => (greedy(c) ? roomReply(c, c.uid) : horseReply(c, c.uid));

const server = tls ? https.createServer(tls) : http.createServer();
server.on('connection', (socket) => admit(socket, 'famb_server'));

// ----- the phoenix API
const PHOENIX = '/lu_silver_phoenix_api/';
const PHOENIX_TOKEN = 'phoenix-token';
const phoenixScript = new Map();  // path -> scripted answers, in order
const phoenixHeld = new Map();    // path -> held responses
const envelope = (o) => Object.assign({ status: 'ok', serverTime: Date.now(), error: 0 }, o);
const phoenixUser = () => ({ uid: 'p-1', diamond: 5000, coin: 7, avatar: 'a.png', username: 'viewer', token: PHOENIX_TOKEN });
const strip = (n) => {
  const s = {};
  for (let i = 1; i <= 60; ++i) s['unit' + i] = 'unit00' + (1 + ((i - 1 + n) % 8));
  return Object.assign({ row: n }, s);
};
// With --rounds the phoenix API keeps a table: the balance, each room's monster and its
// history. A spin costs 27 x the bet; every third spin (the first included) wins 4 x 27 x the
// bet on line 1 with three units; every spin hits the monster for 150 (the viewer) and 50
// (others), every poll for 30 more (others); a monster at 0 HP goes into the room's history
// and the next one comes with full HP. Each spin adds one to the room's collect count. Every
// spin is printed to stderr, and told as a round of the host simulator's feed
// (tools/hostsim/RoundTracker.h): its bet phase, the bet, the reveal and the payout at once.
const phoenixTable = { balance: 1000000, spins: 0, rooms: {} };
function phoenixRoom(roomId) {
  const id = [100, 1000, 10000, 100000].includes(roomId) ? roomId : 100;
  if (!phoenixTable.rooms[id]) {
    const total = 1000 * (1 + [100, 1000, 10000, 100000].indexOf(id));
    phoenixTable.rooms[id] = { id, index: 1, totalHP: total, currentHP: total, collectUnit: 0, born: Date.now(), history: [] };
  }
  return phoenixTable.rooms[id];
}
function phoenixHit(room, mine, others) {
  room.currentHP -= mine + others;
  room.myDamage = (room.myDamage || 0) + mine;
  if (room.currentHP > 0) return;
  room.history.unshift({
    history: { settlement: [{ uid: 'p-1', username: 'viewer', damage: room.myDamage, reward: room.myDamage * 2 },
      { uid: 'p-2', username: 'other', damage: room.totalHP - room.myDamage, reward: 0 }],
    deathTime: Date.now(), createTime: room.born, totalHP: room.totalHP },
    my: { damage: room.myDamage, reward: room.myDamage * 2 } });
  room.index += 1;
  room.currentHP = room.totalHP;
  room.myDamage = 0;
  room.born = Date.now();
}
const phoenixMonster = (room) => ({ index: room.index, currentHP: Math.max(room.currentHP, 0), totalHP: room.totalHP });
const phoenixRoomInfo = (room) => ({ collectUnit: room.collectUnit, rewardRate: 1, roomId: room.id });
function phoenixRounds(path, body) {
  const user = Object.assign(phoenixUser(), { diamond: phoenixTable.balance });
  if (path === 'queryMonster') {
    const room = phoenixRoom(body && body.roomId);
    phoenixHit(room, 0, 30);
    return envelope({ monsterInfo: phoenixMonster(room), roomInfo: phoenixRoomInfo(room) });
  }
  if (path === 'getSlotElement') {
    const bet = (body && body.bet) || 0;
    const room = phoenixRoom(bet);
    const n = phoenixTable.spins;
    const feed = (o) => out(Object.assign({ game: 'phoenix', title: 'phoenix', round: n }, o));
    feed({ event: 'betting', seconds: 0 });
    if (phoenixTable.balance < 27 * bet) {
      feed({ event: 'bet', accepted: false, reason: 'not enough silver' });
      return envelope({ error: 2002 });
    }
    const win = phoenixTable.spins % 3 === 0;
    const reward = win ? 4 * 27 * bet : 0;
    phoenixTable.spins += 1;
    phoenixTable.balance += reward - 27 * bet;
    room.collectUnit += 1;
    phoenixHit(room, 150, 50);
    user.diamond = phoenixTable.balance;
    process.stderr.write(`phoenix spin ${phoenixTable.spins} bet ${bet} reward ${reward} monster ${room.index} HP ${room.currentHP}\n`);
    feed({ event: 'bet', accepted: true, bets: `${27 * bet} on 27 lines`, balance: phoenixTable.balance - reward });
    feed({ event: 'reveal', seconds: 0, result: win ? `line 1 wins ${reward}` : 'no win' });
    feed({ event: 'payout', staked: 27 * bet, paid: reward, balance: phoenixTable.balance });
    return envelope({
      monsterInfo: phoenixMonster(room),
      slotResult: { rewardDiamond: reward, rewardDetails: win ? [{ line: 1, reward, sameUnitCount: 3 }] : [],
        rowIndex: win ? [2, 2, 2, 26, 15] : [10, 17, 1, 26, 15], multi: win ? 4 : 0, multis: [], totalMulti: win ? 4 : 0,
        isSuperWin: false, isBigWin: win && phoenixTable.spins % 2 === 1, line: [] },
      user, roomInfo: phoenixRoomInfo(room),
    });
  }
  if (path === 'queryHistory') return envelope({ history: phoenixRoom(body && body.roomId).history });
  if (path === 'sync') return envelope({ user });
  return null;
}
function phoenixAnswer(path, body, headers) {
  if (opt.rounds && path !== 'login' && headers.authorization === PHOENIX_TOKEN) return phoenixRounds(path, body);
  if (path === 'login') {
    const ok = body && (body.authCode === opt.code || body.userToken === opt.devToken);
    if (!ok) return envelope({ error: 400004 });
    const room = opt.rounds ? phoenixRoom(100) : null;
    return envelope({
      user: opt.rounds ? Object.assign(phoenixUser(), { diamond: phoenixTable.balance }) : phoenixUser(),
      monsterInfo: room ? phoenixMonster(room) : { index: 3, currentHP: 800, totalHP: 1000 },
      reward: false,
      roomInfo: room ? phoenixRoomInfo(room) : { collectUnit: 4, rewardRate: 1, roomId: 100 },
      minForceUpdateVersion: '0.0.1',
      taskUrl: 'https://pages.test/task', ruleUrl: 'https://pages.test/rule/{0}',
      rankingUrl: 'https://pages.test/rank', exchangeShopUrl: 'https://pages.test/shop/{0}',
      taskCount: 2, taskStatus: true, collectAmount: 30,
      lineConfig: [[1, 1, 1, 1, 1], [0, 0, 0, 0, 0], [2, 2, 2, 2, 2], [0, 1, 2, 1, 0]].map((p, i) =>
        ({ line: i + 1, place1: p[0], place2: p[1], place3: p[2], place4: p[3], place5: p[4] })),
      unitConfig: [0, 1, 2, 3, 4].map(strip),
      roomConfig: [100, 1000, 10000, 100000].map((bet, i) => ({ key: 'monster' + (i + 1), bet, totalHP: 1000 * (i + 1), type: i + 1 })),
    });
  }
  if (headers.authorization !== PHOENIX_TOKEN) return envelope({ error: 400003 });
  if (path === 'queryMonster') {
    return envelope({ monsterInfo: { index: 3, currentHP: 700, totalHP: 1000 }, roomInfo: { collectUnit: 5, rewardRate: 1, roomId: body.roomId } });
  }
  if (path === 'getSlotElement') {
    const user = phoenixUser();
    user.diamond -= 27 * (body.bet || 0);
    return envelope({
      monsterInfo: { index: 3, currentHP: 600, totalHP: 1000 },
      slotResult: { rewardDiamond: 0, rewardDetails: [], rowIndex: [10, 17, 1, 26, 15], multi: 0, multis: [], totalMulti: 0,
        isSuperWin: false, isBigWin: false, line: [] },
      user, roomInfo: { collectUnit: 6, rewardRate: 1, roomId: 100 },
    });
  }
  if (path === 'queryHistory') {
    return envelope({ history: [{ history: { settlement: [{ uid: 'p-2', username: 'other', damage: 300, reward: 900 }],
      deathTime: 86400000, createTime: 0, totalHP: 1000 }, my: { damage: 100, reward: 300 } }] });
  }
  if (path === 'sync') {
    const user = phoenixUser();
    user.diamond = 4321;
    return envelope({ user });
  }
  return null;
}
function phoenixReply(path, raw, headers, res, released) {
  const script = phoenixScript.get(path);
  const next = !released && script && script.length ? script.shift() : null;
  let body = null;
  try { body = JSON.parse(raw.toString('utf8')); } catch (e) { body = null; }
  if (next && next.reply === 'hold') {
    if (!phoenixHeld.has(path)) phoenixHeld.set(path, []);
    phoenixHeld.get(path).push(() => phoenixReply(path, raw, headers, res, true));
    return;
  }
  res.setHeader('Content-Type', 'text/json');
  if (next && next.reply === 'status') { res.statusCode = next.status || 500; res.end('{"error":0}'); return; }
  if (next && next.reply === 'notjson') { res.end('<html>not json</html>'); return; }
  if (next && next.reply === 'error') { res.end(JSON.stringify(envelope({ error: next.error }))); return; }
  if (next && next.reply === 'units') { res.end(unitBytes(next.units || [])); return; }
  if (next && next.reply === 'body') { res.end(typeof next.body === 'string' ? next.body : JSON.stringify(next.body)); return; }
  const answer = phoenixAnswer(path, body, headers);
  if (!answer) { res.statusCode = 404; res.end(); return; }
  if (next && next.reply === 'merge') {  // the usual answer with members replaced (null removes one)
    for (const [k, v] of Object.entries(next.with || {})) {
      if (v === null) delete answer[k];
      else if (typeof v === 'object' && !Array.isArray(v) && typeof answer[k] === 'object') Object.assign(answer[k], v);
      else answer[k] = v;
    }
  }
  res.end(JSON.stringify(answer));
}
server.on('request', (req, res) => {
  const url = (req.url || '/').split('?')[0];
  const chunks = [];
  req.on('data', (c) => chunks.push(c));
  req.on('end', () => {
    if (!url.startsWith(PHOENIX)) { res.statusCode = 404; res.end(); return; }
    const path = url.slice(PHOENIX.length);
    const raw = Buffer.concat(chunks);
    const headers = [];
    for (let i = 0; i + 1 < req.rawHeaders.length; i += 2) headers.push([req.rawHeaders[i], req.rawHeaders[i + 1]]);
    out({ ev: 'http', method: req.method, path, headers, body: raw.toString('utf8') });
    phoenixReply(path, raw, req.headers, res);
  });
});
const wss = new WebSocketServer({ server });
server.listen(0, '127.0.0.1', () => out({ ev: 'listening', port: server.address().port }));

const sendPackage = (ws, type, body) => ws.send(Buffer.from(P.Package.encode(type, body)));
const respond = (ws, id, body) => sendPackage(ws, P.Package.TYPE_DATA,
  P.Message.encode(id, P.Message.TYPE_RESPONSE, 0, null, P.strencode(JSON.stringify(body)), 0));
const push = (ws, route, body, units) => sendPackage(ws, P.Package.TYPE_DATA,
  P.Message.encode(0, P.Message.TYPE_PUSH, 0, route, units ? unitBytes(units) : P.strencode(JSON.stringify(body)), 0));

function answer(c, route, body) {
  if (nextAnswer.has(route)) {
    const a = nextAnswer.get(route);
    nextAnswer.delete(route);
    return a;
  }
  if (c.role === 'gate') {
    if (route !== 'gate.gateHandler.queryEntry') return { code: 404 };
    const ok = c.game === 'C' ? typeof body.id === 'string' && body.id !== '' : body.authCode === opt.access;
    if (!ok) return { code: 400004 };
    const port = server.address().port;
    // Over TLS the connector is named as the test certificate names it.
    const name = tls ? 'localhost' : '127.0.0.1';
    return { code: 200, host: '//' + name + ':' + port + connectorPath(c.game), port, rid: String(++rid) };
  }
  if (route === 'connector.entryHandler.enter') {
    const ok = c.game === 'C' ? body.userToken === opt.token && typeof body.id === 'string' && body.id !== ''
      : body.authCode === opt.code;
    if (!ok) return { code: 400003 };
    c.loggedIn = true;
    c.uid = c.game === 'C' ? body.id : 'u-' + c.conn;
    if (greedy(c)) startRounds(c.game);
    if (c.game === 'H') startHorseRounds();
    return reply(c);
  }
  if (route === 'connector.entryHandler.syncData') {
    if (!c.loggedIn) return { code: 500 };
    return reply(c);
  }
  if (route === 'data.dataHandler.betOn' && c.loggedIn) {
    if (rounds[c.game]) return roundBet(c, body);
    if (hround && c.game === 'H') return horseRoundBet(c, body);
    if (greedy(c)) {
      // The stake leaves the balance of the login reply.
      const stake = (Array.isArray(body.bets) ? body.bets : []).reduce((sum, b) => sum + (Number(b.bet) || 0), 0);
      c.balance = (c.balance === undefined ? 5000 : c.balance) - stake;
      return { code: 200, user: { uid: c.uid, diamond: c.balance } };
    }
    const single = typeof body.unit === 'string' && Number.isInteger(body.bet) && !('bets' in body);
    return single ? { code: 200 } : { code: 500 };
  }
  if (c.game === 'C' && c.loggedIn && rounds.C) {
    if (route === 'data.dataHandler.getRanking') {
      const type = body.type;
      return Number.isInteger(type) && type >= 1 && type <= 4 ? ranking(c, type) : { code: 500 };
    }
    if (route === 'data.dataHandler.getMyRanking') {
      const my = ranking(c, 1).my;
      return { code: 200, score: my.score, rank: my.rank };
    }
  }
  return { code: 404 };
}

wss.on('connection', (ws, req) => {
  const path = (req.url || '/').split('?')[0];
  let game = GAMES[path];
  let role = 'gate';
  if (!game) {
    game = Object.values(GAMES).find((g) => connectorPath(g) === path);
    role = 'connector';
  }
  if (refuse > 0 || !game) {
    if (refuse > 0) --refuse;
    ws.terminate();
    return;
  }
  const conn = ++next;
  const c = { ws, game, role, conn, loggedIn: false };
  conns.set(conn, c);
  out({ ev: 'connection', conn, game, role });
  ws.on('message', (data) => {
    let packages;
    try {
      packages = P.Package.decode(Buffer.from(data));
    } catch (e) {
      out({ ev: 'garbage', conn });
      return;
    }
    if (!Array.isArray(packages)) packages = [packages];
    for (const p of packages) {
      if (p.type === P.Package.TYPE_HANDSHAKE) {
        sendPackage(ws, P.Package.TYPE_HANDSHAKE, P.strencode(JSON.stringify({ code: 200 })));
      } else if (p.type === P.Package.TYPE_HEARTBEAT) {
        if (heartbeats) sendPackage(ws, P.Package.TYPE_HEARTBEAT);
      } else if (p.type === P.Package.TYPE_DATA) {
        const m = P.Message.decode(p.body);
        let body = null;
        try { body = JSON.parse(P.strdecode(m.body)); } catch (e) { body = null; }
        out({ ev: 'request', conn, game, role, route: m.route, body });
        if (m.type !== P.Message.TYPE_REQUEST) continue;
        if (held.delete(m.route)) continue;
        respond(ws, m.id, answer(c, m.route, body || {}));
      }
    }
  });
  ws.on('close', () => {
    conns.delete(conn);
    out({ ev: 'close', conn, game });
  });
});

const rl = readline.createInterface({ input: process.stdin });
rl.on('line', (line) => {
  if (!line.trim()) return;
  const c = JSON.parse(line);
  if (c.cmd === 'push') {
    for (const x of conns.values()) if (x.game === c.game && x.role === 'connector') push(x.ws, c.route, c.body, c.units);
  } else if (c.cmd === 'answer') {
    nextAnswer.set(c.route, c.body);
    out({ ev: 'answer', route: c.route });
  } else if (c.cmd === 'hold') {
    held.add(c.route);
    out({ ev: 'hold', route: c.route });
  } else if (c.cmd === 'close') {
    for (const x of conns.values()) if (x.game === c.game) x.ws.close(1000);
  } else if (c.cmd === 'refuse') {
    refuse = c.n;
  } else if (c.cmd === 'heartbeats') {
    heartbeats = !!c.on;
  } else if (c.cmd === 'phoenix') {
    if (!phoenixScript.has(c.path)) phoenixScript.set(c.path, []);
    phoenixScript.get(c.path).push(c);
    out({ ev: 'scripted', path: c.path });
  } else if (c.cmd === 'release') {
    const held = phoenixHeld.get(c.path) || [];
    phoenixHeld.delete(c.path);
    for (const h of held) h();
  } else if (c.cmd === 'room') {
    Object.assign(roomMembers[c.game], c.members);
    out({ ev: 'room', game: c.game });
  } else if (c.cmd === 'race') {
    const status = c.status === undefined ? 2 : c.status;
    horsePhase(status, c.nextts === undefined ? Date.now() + 20000 : c.nextts,
      c.startTime === undefined ? Date.now() : c.startTime);
  }
});
rl.on('close', () => process.exit(0));
