'use strict';
// A family-A game server on loopback for the host simulator's demo: the JSON endpoints of the
// three games under their API folders ("/teenpatti_api/", "/trevikdice_api/",
// "/silverroulette_api/"), with rounds that follow the clock: a bet phase, a reveal phase
// (teen patti: three hands of three cards; dice: three dice; roulette: a number of the wheel)
// and a payout phase that pays the winning areas, one after the other for ever. Each game's
// rounds start with its first sign-in, so a game that the host loads later still begins with
// a whole bet phase. Other players' stakes grow through every bet phase.
//
//   node fama_server.js [--round-clock F] [--bet S] [--reveal S] [--reward S] [--GAME-reveal S]
//                       [--pictures]
//
// The phases last S seconds each (by default 12, 9 and 6); --teenpatti-reveal, --dice-reveal and
// --roulette-reveal give one game's reveal its own length. The round clock F (default 1) scales
// every phase: 0.25 makes the rounds four times shorter.
//
// With --pictures the top lists carry a player with an avatar picture that the server serves
// itself ("/avatars/a.png", small PNGs of sizes of their own): player A in the first round's
// list, player B in every later one's. The login carries its round's list and a payout's poll
// the next round's, which every game shows from the next bet phase on; the other polls carry
// no list then. Without it every list is empty, the avatars too.
//
// Prints one JSON line {"http": port} once listening, then one JSON line per round event, the
// host simulator's round feed (tools/hostsim/RoundTracker.h): {"game", "title", "round",
// "event": "betting" | "bet" | "reveal" | "payout", ...}. Exits when its standard input closes
// (or on SIGTERM). Every request after the sign-in must carry the sign-in's token in
// "Authorization".

const crypto = require('crypto');
const http = require('http');
const zlib = require('zlib');
const { admit } = require('./peer_io');

const args = process.argv.slice(2);
function option(name, fallback) {
  const at = args.indexOf('--' + name);
  const value = at >= 0 ? Number(args[at + 1]) : fallback;
  if (!(value > 0) || !Number.isFinite(value)) throw new Error('--' + name + ' needs a number above 0');
  return value;
}
const roundClock = option('round-clock', 1);
// A phase's length in milliseconds on the round clock.
function seconds(name, fallback) {
  return option(name, fallback) * 1000 * roundClock;
}
const betLength = seconds('bet', 12);
const rewardLength = seconds('reward', 6);
const revealSeconds = option('reveal', 9);
const pictures = args.includes('--pictures');

// Error codes of the bet call (the games show their texts "error_code_" + code).
const NOT_SIGNED_IN = 10;
const BAD_PARAMS = 2;
const NOT_ENOUGH_COINS = 3001;
const BETTING_CLOSED = 3002;

// The red numbers of the wheel (the others but 0 are black).
const RED = new Set([1, 3, 5, 7, 9, 12, 14, 16, 18, 19, 21, 23, 25, 27, 30, 32, 34, 36]);

// A PNG of `size` x `size` grey pixels.
function png(size) {
  const table = [];
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    table.push(c >>> 0);
  }
  const crc = (bytes) => {
    let c = 0xffffffff;
    for (const b of bytes) c = table[(c ^ b) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  };
  const chunk = (type, body) => {
    const head = Buffer.alloc(4);
    head.writeUInt32BE(body.length);
    const tail = Buffer.alloc(4);
    tail.writeUInt32BE(crc(Buffer.concat([Buffer.from(type, 'latin1'), body])));
    return Buffer.concat([head, Buffer.from(type, 'latin1'), body, tail]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header[8] = 8;  // 8 bits of grey a pixel
  const rows = Buffer.alloc(size * (size + 1), 0x80);
  for (let y = 0; y < size; y++) rows[y * (size + 1)] = 0;  // no filter
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', header),
                        chunk('IDAT', zlib.deflateSync(rows)), chunk('IEND', Buffer.alloc(0))]);
}
// The top players' avatars, by their path.
const avatars = { '/avatars/a.png': png(3), '/avatars/b.png': png(4) };

const games = {
  teenpatti_api: {
    name: 'teenpatti', areas: 3, prices: [100, 500, 1000, 5000, 10000, 50000], multis: [3, 3, 3],
    title: 'teen patti', lengths: [betLength, seconds('teenpatti-reveal', revealSeconds), rewardLength],
  },
  trevikdice_api: {
    // 1: small (4 to 10), 2: three of a kind, 3: big (11 to 17); three of a kind beats both.
    name: 'dice', areas: 3, prices: [100, 500, 1000, 5000, 10000, 50000], multis: [2, 24, 2],
    title: 'dice', lengths: [betLength, seconds('dice-reveal', revealSeconds), rewardLength],
  },
  silverroulette_api: {
    // 1: the zero, 2 to 4: the dozens, 5: red, 6: black, 7: even, 8: odd.
    name: 'roulette', areas: 8, prices: [100, 500, 1000, 5000, 10000], multis: [36, 3, 3, 3, 2, 2, 2, 2],
    title: 'roulette', lengths: [betLength, seconds('roulette-reveal', revealSeconds), rewardLength],
  },
};
for (const g of Object.values(games)) {
  g.roundLength = g.lengths[0] + g.lengths[1] + g.lengths[2];
  g.epoch = null;  // set at the first sign-in
  g.viewer = { uid: 'demo-' + g.name, username: 'Demo', avatar: '', country: 'US', silverCoin: 100000 };
  g.token = null;
  g.rounds = new Map();  // round number -> its state
  g.betRounds = 0;       // rounds in which the viewer bet (the task's count)
  g.shown = '';          // the round and phase last told
}

// One round event on standard output.
function tell(game, number, event, fields) {
  process.stdout.write(JSON.stringify({ game: game.name, title: game.title, round: number, event, ...fields }) + '\n');
}

// Tells the bet and the reveal phase once each, when a request first sees it (the payout is
// told with the viewer's payout).
function tellPhase(game, round) {
  const key = round.number + '/' + round.phase;
  if (game.shown === key) return;
  game.shown = key;
  const left = Math.round((round.end - Date.now()) / 100) / 10;
  if (round.phase === 1) return tell(game, round.number, 'betting', { seconds: left });
  if (round.phase !== 2) return undefined;
  const result = outcome(game, round.number);
  let shown = 'number ' + result.data.rewardNumber;
  if (game.name === 'teenpatti') {
    shown = result.data.rewardCards.map((h) => h.cards.map((c) => c.number + '/' + c.suit).join(' ') + ' rank ' + h.rank)
      .join(', ');
  } else if (game.name === 'dice') {
    shown = 'dice ' + result.data.rewardDices.join(' ');
  }
  return tell(game, round.number, 'reveal', { seconds: left, result: shown + '; winning areas ' + result.won.join(' ') });
}

// The round at a time: its number, phase (1 bet, 2 reveal, 3 payout) and the phase's end.
function roundAt(game, now) {
  const since = Math.max(0, now - game.epoch);
  const number = Math.floor(since / game.roundLength);
  const start = game.epoch + number * game.roundLength;
  let end = start;
  let phase = 3;
  for (let i = 0; i < 3; i++) {
    end += game.lengths[i];
    if (now < end) {
      phase = i + 1;
      break;
    }
  }
  return { number, phase, start, end };
}

// The same numbers for every call with the same seed.
function seeded(n) {
  let x = (Math.imul(n | 0, 2654435761) ^ 0x5bd1e995) >>> 0;
  return () => {
    x = (Math.imul(x, 1103515245) + 12345) >>> 0;
    return x / 4294967296;
  };
}

// Teen patti hands: Nothing 0, Pair 1, Flush 2, Straight 3, StraightFlush 4, Three 5; the ace
// (number 1) counts high, and also low in A-2-3.
function handRank(cards) {
  const values = cards.map((c) => (c.number === 1 ? 14 : c.number)).sort((a, b) => b - a);
  const flush = cards.every((c) => c.suit === cards[0].suit);
  const run = (values[0] - values[1] === 1 && values[1] - values[2] === 1) ||
              (values[0] === 14 && values[1] === 3 && values[2] === 2);
  let rank = 0;
  if (values[0] === values[2]) rank = 5;
  else if (run && flush) rank = 4;
  else if (run) rank = 3;
  else if (flush) rank = 2;
  else if (values[0] === values[1] || values[1] === values[2]) rank = 1;
  // Within a rank: the pair first, then the high cards.
  const pair = values[0] === values[1] ? values[0] : values[1] === values[2] ? values[1] : 0;
  const order = pair ? [pair, values.find((v) => v !== pair) || pair] : values;
  return { rank, score: [rank, ...order] };
}
function better(a, b) {
  for (let i = 0; i < Math.max(a.length, b.length); i++) {
    if ((a[i] || 0) !== (b[i] || 0)) return (a[i] || 0) > (b[i] || 0);
  }
  return false;
}

// A round's result, the same for every call: the winning areas and what the reveal shows.
function outcome(game, number) {
  const r = seeded(number * 7 + game.areas);
  if (game.name === 'teenpatti') {
    const deck = [];
    for (let n = 1; n <= 13; n++) for (let s = 1; s <= 4; s++) deck.push({ number: n, suit: s });
    const hands = [0, 1, 2].map(() => {
      const cards = [0, 1, 2].map(() => deck.splice(Math.floor(r() * deck.length), 1)[0]);
      return { cards, ...handRank(cards) };
    });
    let best = 0;
    for (let i = 1; i < 3; i++) if (better(hands[i].score, hands[best].score)) best = i;
    return {
      won: [best + 1],
      data: { rewardCards: hands.map((h) => ({ cards: h.cards, rank: h.rank })), prizePos: best + 1 },
      history: best + 1,
    };
  }
  if (game.name === 'dice') {
    const dices = [0, 1, 2].map(() => 1 + Math.floor(r() * 6));
    const sum = dices[0] + dices[1] + dices[2];
    const prizePos = dices[0] === dices[1] && dices[1] === dices[2] ? 2 : sum >= 11 ? 3 : 1;
    return { won: [prizePos], data: { rewardDices: dices, prizePos }, history: { prizePos, dices } };
  }
  const n = Math.floor(r() * 37);
  let won = [1];
  if (n > 0) won = [2 + Math.floor((n - 1) / 12), RED.has(n) ? 5 : 6, n % 2 === 0 ? 7 : 8];
  return { won, data: { rewardNumber: n, prizePos: won }, history: n };
}

// The results of the rounds before `number` (and of `number` itself once it pays out),
// newest first; the rounds before the first sign-in count as played.
function history(game, number, phase, count) {
  const list = [];
  for (let n = phase === 3 ? number : number - 1; list.length < count; n--) list.push(outcome(game, n).history);
  return list;
}

function roundState(game, round) {
  let s = game.rounds.get(round.number);
  if (!s) {
    s = { posStat: {}, myBets: [], othersUpTo: 0, paid: null };
    for (let a = 1; a <= game.areas; a++) s.posStat[String(a)] = { total: 0, my: 0, other: 0 };
    game.rounds.set(round.number, s);
    game.rounds.delete(round.number - 3);
  }
  return s;
}

// Other players' stakes: each whole second of the bet phase adds a few chips on some areas.
function othersBet(game, state, round, now) {
  const upTo = round.phase === 1 ? Math.floor((now - round.start) / 1000) : Math.ceil(game.lengths[0] / 1000);
  for (; state.othersUpTo < upTo; state.othersUpTo++) {
    const r = seeded(round.number * 1000 + state.othersUpTo + game.areas);
    for (let a = 1; a <= game.areas; a++) {
      if (r() < 0.6) {
        const add = game.prices[Math.floor(r() * 3)] * (1 + Math.floor(r() * 3));
        const p = state.posStat[String(a)];
        p.other += add;
        p.total += add;
      }
    }
  }
}

// The payout of a round, worked out once: the viewer is paid on entering the payout phase.
function payout(game, round, state) {
  if (state.paid) return state.paid;
  const result = outcome(game, round.number);
  const multi = (a) => game.multis[a - 1];
  const myCost = state.myBets.reduce((s, b) => s + b.cost, 0);
  let mySilver = 0;
  let othersPaid = 0;
  let othersStake = 0;
  const rewards = {};
  for (const a of result.won) {
    const p = state.posStat[String(a)];
    const my = p.my * multi(a);
    const other = p.other * multi(a);
    mySilver += my;
    othersPaid += other;
    othersStake += p.other;
    if (my > 0 || other > 0) rewards[String(a)] = { my, other };
  }
  game.viewer.silverCoin += mySilver;
  const totalReward = mySilver + othersPaid;
  tell(game, round.number, 'payout', {
    seconds: Math.round((round.end - Date.now()) / 100) / 10, staked: myCost, paid: mySilver, others: othersPaid,
    balance: game.viewer.silverCoin,
  });
  state.paid = {
    top5Infos: topList(round.number + 1),
    totalReward,
    myReward: { cost: myCost, silverCoin: mySilver },
  };
  if (game.name === 'roulette') {
    state.paid.top5Rewards = {};
    state.paid.rewards = rewards;
  } else {
    // Net payout chips: the other players' winnings and the viewer's, less their stakes.
    state.paid.top5Rewards = [];
    state.paid.otherReward = totalReward;
    state.paid.addSilverCoin = othersPaid - othersStake + Math.max(0, mySilver - myCost);
  }
  return state.paid;
}

function phaseData(game, round, state) {
  const data = { posStat: state.posStat, top5BetList: [], top5Infos: [], totalReward: 0, otherReward: 0, addSilverCoin: 0 };
  if (game.name === 'teenpatti') data.betList = [];
  if (game.name === 'roulette') data.rewardNumber = -1;
  // The top list comes with the login and the payouts only.
  if (pictures) delete data.top5Infos;
  if (round.phase >= 2) Object.assign(data, outcome(game, round.number).data);
  if (round.phase === 3) {
    Object.assign(data, payout(game, round, state));
    data.userInfo = game.viewer;
  }
  return data;
}

function answer(res, data, error = 0, cmd = '', errorMsg = '') {
  const body = JSON.stringify({ error, errorMsg, serverTime: Date.now(), errorValue: '', cmd, data });
  res.writeHead(200, { 'Content-Type': 'application/json' });
  res.end(body);
}

// The top list of round `number` (with --pictures; else none): player A in the first round's,
// player B in every later one's.
function topList(number) {
  if (!pictures) return [];
  const [uid, username, path] = number === 0 ? ['top-a', 'Asha', '/avatars/a.png'] : ['top-b', 'Bodhi', '/avatars/b.png'];
  const avatar = 'http://127.0.0.1:' + server.address().port + path;
  return [{ uid, cost: 5000, silverCoin: 15000, avatar, username }];
}

function login(game, params, res) {
  if (typeof params.authCode !== 'string' || params.authCode === '') return answer(res, null, NOT_SIGNED_IN, 'login');
  const now = Date.now();
  if (game.epoch === null) game.epoch = now;
  game.token = crypto.randomBytes(16).toString('hex');
  process.stderr.write('fama_server: ' + game.name + ' signed in ' + game.viewer.uid + ' (balance ' +
                       game.viewer.silverCoin + ')\n');
  const round = roundAt(game, now);
  const state = roundState(game, round);
  const data = {
    token: game.token, userInfo: game.viewer, top5Infos: topList(round.number), betPrices: game.prices,
    posStat: state.posStat,
    curVersion: '', minVersion: '', taskUrl: 'https://tasks.invalid/' + game.name, ruleUrl: 'https://rules.invalid/{0}',
    taskStatus: false, taskCount: game.betRounds, rankListUrl: 'https://rank.invalid/' + game.name,
    exchangeShopUrl: 'https://shop.invalid/' + game.name,
  };
  game.multis.forEach((m, i) => { if (game.name !== 'teenpatti') data['pos' + (i + 1) + 'Multi'] = m; });
  if (game.name === 'roulette') {
    data.history = history(game, round.number, round.phase, 7);
    [data.betMilliSeconds, data.gameMilliSeconds, data.awardMilliSeconds] = game.lengths;
  }
  return answer(res, data, 0, 'login');
}

function bet(game, params, round, state, res) {
  const refuse = (code, reason) => {
    tell(game, round.number, 'bet', { accepted: false, reason });
    return answer(res, null, code, 'bet', reason);
  };
  if (round.phase !== 1) return refuse(BETTING_CLOSED, 'betting is closed');
  const bets = Array.isArray(params.bets) ? params.bets : [];
  const valid = bets.length > 0 && bets.every((b) => b && game.prices.includes(b.cost) && Number.isInteger(b.pos) &&
                                                   b.pos >= 1 && b.pos <= game.areas);
  if (!valid) return refuse(BAD_PARAMS, 'bad bets');
  const cost = bets.reduce((s, b) => s + b.cost, 0);
  if (cost > game.viewer.silverCoin) return refuse(NOT_ENOUGH_COINS, 'not enough coins');
  game.viewer.silverCoin -= cost;
  if (state.myBets.length === 0) game.betRounds++;
  const accepted = bets.map((b) => ({ cost: b.cost, pos: b.pos }));
  tell(game, round.number, 'bet', {
    accepted: true, bets: accepted.map((b) => b.cost + ' on area ' + b.pos).join(', '), amount: cost,
    balance: game.viewer.silverCoin,
  });
  for (const b of accepted) {
    const p = state.posStat[String(b.pos)];
    p.my += b.cost;
    p.total += b.cost;
    state.myBets.push(b);
  }
  return answer(res, { bets: accepted, userInfo: game.viewer, posStat: state.posStat }, 0, 'bet');
}

function handle(game, endpoint, params, headers, res) {
  if (endpoint === 'user/login') return login(game, params, res);
  if (!game.token || headers.authorization !== game.token) {
    if (endpoint === 'user/bet') {
      const number = game.epoch === null ? 0 : roundAt(game, Date.now()).number;
      tell(game, number, 'bet', { accepted: false, reason: 'not signed in' });
    }
    return answer(res, null, NOT_SIGNED_IN, endpoint);
  }
  const now = Date.now();
  const round = roundAt(game, now);
  const state = roundState(game, round);
  othersBet(game, state, round, now);
  tellPhase(game, round);
  switch (endpoint) {
    case 'user/ping':
      return answer(res, {
        round: String(round.number), phase: round.phase, nextTime: round.end, reqTime: now, newUsers: [],
        leaveUsers: [], showMaintainMsg: false, phaseData: phaseData(game, round, state),
        // The payout phase brings the viewer's new balance.
        ...(round.phase === 3 ? { userInfo: game.viewer } : {}),
      }, 0, 'ping');
    case 'user/bet':
      return bet(game, params, round, state, res);
    case 'user/history':
      return answer(res, { history: history(game, round.number, round.phase, 10) }, 0, 'history');
    case 'user/balance':
      return answer(res, { userInfo: game.viewer }, 0, 'balance');
    case 'user/getTaskInfo':
      return answer(res, { taskInfo: { taskCount: game.betRounds, taskStatus: game.betRounds >= 3 } }, 0, 'getTaskInfo');
    case 'game/top5':
      if (game.name !== 'roulette') break;
      return answer(res, { top5Infos: topList(round.number) }, 0, 'top5');
    default:
      break;
  }
  res.writeHead(404);
  return res.end();
}

const server = http.createServer((req, res) => {
  const chunks = [];
  let size = 0;
  req.on('data', (c) => {
    size += c.length;
    if (size > 65536) req.destroy();
    else chunks.push(c);
  });
  req.on('end', () => {
    const parts = new URL(req.url, 'http://peer').pathname.split('/').filter(Boolean);
    const path = new URL(req.url, 'http://peer').pathname;
    if (pictures && req.method === 'GET' && Object.prototype.hasOwnProperty.call(avatars, path)) {
      res.writeHead(200, { 'Content-Type': 'image/png' });
      return res.end(avatars[path]);
    }
    const game = Object.prototype.hasOwnProperty.call(games, parts[0]) ? games[parts[0]] : null;
    if (req.method !== 'POST' || !game) {
      res.writeHead(404);
      return res.end();
    }
    let params = {};
    try {
      params = JSON.parse(Buffer.concat(chunks).toString('utf8') || '{}');
    } catch (e) {
      return answer(res, null, BAD_PARAMS);
    }
    if (!params || typeof params !== 'object') params = {};
    handle(game, parts.slice(1).join('/'), params, req.headers, res);
  });
});

server.on('connection', (socket) => admit(socket, 'fama_server'));
server.listen(0, '127.0.0.1', () => {
  process.stdout.write(JSON.stringify({ http: server.address().port }) + '\n');
});
process.stdin.resume();
process.stdin.on('end', () => process.exit(0));
process.on('SIGTERM', () => process.exit(0));
