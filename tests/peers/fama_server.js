'use strict';
// A family-A game server on loopback for the host simulator's demo: the JSON endpoints of the
// three games under their API folders ("/teenpatti_api/", "/trevikdice_api/",
// "/silverroulette_api/"), with rounds that follow the clock: a bet phase, a reveal phase and
// a reward phase, one after the other for ever.
//
//   node fama_server.js [--bet S] [--reveal S] [--reward S]
//
// Prints one JSON line {"http": port} once listening, and exits when its standard input
// closes (or on SIGTERM).

const http = require('http');

const args = process.argv.slice(2);
function seconds(name, fallback) {
  const at = args.indexOf('--' + name);
  return (at >= 0 ? Number(args[at + 1]) : fallback) * 1000;
}
const lengths = [seconds('bet', 12), seconds('reveal', 9), seconds('reward', 6)];
const roundLength = lengths[0] + lengths[1] + lengths[2];
const epoch = Date.now();

const games = {
  teenpatti_api: { name: 'teenpatti', areas: 3, prices: [100, 500, 1000, 5000] },
  trevikdice_api: { name: 'dice', areas: 3, prices: [100, 500, 1000, 5000] },
  silverroulette_api: { name: 'roulette', areas: 8, prices: [100, 500, 1000, 5000] },
};

// One viewer per game (the demo has one).
const viewers = {};
function viewer(game) {
  if (!viewers[game.name]) {
    viewers[game.name] = { uid: 'demo-' + game.name, username: 'Demo', avatar: '', country: 'US', silverCoin: 100000 };
  }
  return viewers[game.name];
}

// The round at a time: its number, phase (1 bet, 2 reveal, 3 reward) and the phase's end.
function roundAt(now) {
  const since = now - epoch;
  const number = Math.floor(since / roundLength);
  let inRound = since - number * roundLength;
  let phase = 1;
  let end = epoch + number * roundLength;
  for (let i = 0; i < 3; i++) {
    end += lengths[i];
    if (inRound < lengths[i]) {
      phase = i + 1;
      break;
    }
    inRound -= lengths[i];
  }
  return { number, phase, end };
}

// A round's outcome, the same for every poll of the round.
function seeded(n) {
  let x = (n * 2654435761) >>> 0;
  return () => {
    x = (x * 1103515245 + 12345) >>> 0;
    return x / 4294967296;
  };
}
function outcome(game, number) {
  const r = seeded(number + game.areas * 1000);
  if (game.name === 'teenpatti') {
    const hands = [0, 1, 2].map(() => ({
      cards: [0, 1, 2].map(() => ({ number: 1 + Math.floor(r() * 13), suit: 1 + Math.floor(r() * 4) })),
      rank: 1 + Math.floor(r() * 6),
    }));
    return { rewardCards: hands, prizePos: 1 + Math.floor(r() * 3) };
  }
  if (game.name === 'dice') {
    const dices = [0, 1, 2].map(() => 1 + Math.floor(r() * 6));
    const sum = dices[0] + dices[1] + dices[2];
    const prizePos = dices[0] === dices[1] && dices[1] === dices[2] ? 3 : sum >= 11 ? 2 : 1;
    return { rewardDices: dices, prizePos };
  }
  const rewardNumber = Math.floor(r() * 37);
  const prizePos = rewardNumber === 0 ? [] : [1 + (rewardNumber % 8)];
  return { rewardNumber, prizePos };
}

const rounds = {};  // game name -> { number, posStat, bets }
function roundState(game, number) {
  let s = rounds[game.name];
  if (!s || s.number !== number) {
    s = { number, posStat: {}, bets: [] };
    for (let a = 1; a <= game.areas; a++) s.posStat[String(a)] = { total: 0, my: 0, other: 0 };
    rounds[game.name] = s;
  }
  return s;
}

function othersBet(game, state, now, round) {
  // Others' stakes grow through the bet phase.
  const r = seeded(Math.floor(now / 1000));
  for (let a = 1; a <= game.areas; a++) {
    if (round.phase === 1 && r() < 0.5) {
      const p = state.posStat[String(a)];
      const add = game.prices[Math.floor(r() * game.prices.length)];
      p.other += add;
      p.total += add;
    }
  }
}

function phaseData(game, round, state) {
  const data = { posStat: state.posStat, top5BetList: [], top5Infos: [], totalReward: 0, otherReward: 0, addSilverCoin: 0 };
  if (game.name === 'teenpatti') data.betList = [];
  if (round.phase >= 2) Object.assign(data, outcome(game, round.number));
  if (round.phase === 3) {
    const won = Array.isArray(data.prizePos) ? data.prizePos : [data.prizePos];
    let cost = 0;
    let win = 0;
    for (const b of state.bets) {
      cost += b.cost;
      if (won.includes(b.pos)) win += b.cost * 2;
    }
    if (!state.paid) {
      viewer(game).silverCoin += win;
      state.paid = true;
    }
    data.myReward = { cost, silverCoin: win };
    data.userInfo = viewer(game);
    data.top5Rewards = game.name === 'roulette' ? {} : [];
    if (game.name === 'roulette') data.rewards = {};
  }
  return data;
}

function answer(res, data, error = 0, cmd = '') {
  const body = JSON.stringify({ error, errorMsg: '', serverTime: Date.now(), errorValue: '', cmd, data });
  res.writeHead(200, { 'Content-Type': 'application/json' });
  res.end(body);
}

function handle(game, endpoint, params, res) {
  const now = Date.now();
  const round = roundAt(now);
  const state = roundState(game, round.number);
  const user = viewer(game);
  switch (endpoint) {
    case 'user/login': {
      if (!params.authCode) return answer(res, null, 10, 'login');
      const data = {
        token: 'demo-token-' + game.name, userInfo: user, top5Infos: [], betPrices: game.prices,
        posStat: state.posStat, curVersion: '', minVersion: '', taskUrl: '', ruleUrl: '', taskStatus: false,
        taskCount: 0, rankListUrl: '', exchangeShopUrl: '',
      };
      if (game.name === 'roulette') data.history = [];
      return answer(res, data, 0, 'login');
    }
    case 'user/ping':
      othersBet(game, state, now, round);
      return answer(res, { round: String(round.number), phase: round.phase, nextTime: round.end, reqTime: now,
                           newUsers: [], leaveUsers: [], showMaintainMsg: false,
                           phaseData: phaseData(game, round, state) }, 0, 'ping');
    case 'user/bet': {
      if (round.phase !== 1) return answer(res, null, 2, 'bet');
      const bets = (params.bets || []).filter((b) => game.prices.includes(b.cost) && b.pos >= 1 && b.pos <= game.areas);
      const cost = bets.reduce((s, b) => s + b.cost, 0);
      if (cost > user.silverCoin) return answer(res, null, 1001, 'bet');
      user.silverCoin -= cost;
      for (const b of bets) {
        const p = state.posStat[String(b.pos)];
        p.my += b.cost;
        p.total += b.cost;
        state.bets.push(b);
      }
      return answer(res, { bets, userInfo: user, posStat: state.posStat }, 0, 'bet');
    }
    case 'user/history':
      return answer(res, { history: [] }, 0, 'history');
    case 'user/balance':
      return answer(res, { userInfo: user }, 0, 'balance');
    case 'user/getTaskInfo':
      return answer(res, { taskInfo: { taskCount: 0, taskStatus: false } }, 0, 'getTaskInfo');
    case 'game/top5':
      return answer(res, { top5Infos: [] }, 0, 'top5');
    default:
      res.writeHead(404);
      return res.end();
  }
}

const server = http.createServer((req, res) => {
  const chunks = [];
  req.on('data', (c) => chunks.push(c));
  req.on('end', () => {
    const parts = new URL(req.url, 'http://peer').pathname.split('/').filter(Boolean);
    const game = games[parts[0]];
    if (req.method !== 'POST' || !game) {
      res.writeHead(404);
      return res.end();
    }
    let params = {};
    try {
      params = JSON.parse(Buffer.concat(chunks).toString('utf8') || '{}');
    } catch (e) {
      return answer(res, null, 2);
    }
    handle(game, parts.slice(1).join('/'), params, res);
  });
});

server.listen(0, '127.0.0.1', () => {
  process.stdout.write(JSON.stringify({ http: server.address().port }) + '\n');
});
process.stdin.resume();
process.stdin.on('end', () => process.exit(0));
process.on('SIGTERM', () => process.exit(0));
