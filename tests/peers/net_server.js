'use strict';
// Loopback servers for the network client tests.
//
//   node net_server.js [--tls CERT KEY]
//
// Prints one JSON line {"http": port, "tcp": port} once listening, and exits when its
// standard input closes. The HTTP(S) server also accepts WebSocket upgrades (npm "ws").
//
// HTTP: /echo answers {method, url, headers, body} as JSON; /status/N answers status N;
// /redirect sends 302 to /echo; /bytes?n=N[&chunked=1] answers N bytes; /hang never answers;
// /png?w=W&h=H[&seed=S] answers an RGBA PNG with pixel (x, y) = (x, y, S, 255); /hits?url=U
// answers how many requests came for U (path and query).
// WebSocket: /echo echoes every message with its type; /script takes text commands:
//   "burst N"           N text messages "m0".."m{N-1}", then one binary message 0..255
//   "big N"             one binary message of N bytes
//   "close CODE REASON" closes with that code and reason
//   "drop"              writes half a frame, then drops the connection
//   "ping"              pings with payload "p" and answers the pong with "pong:p"
// /hang accepts the TCP connection and never answers the upgrade.
// TCP (plain only): echoes bytes; data holding "#END" is answered "bye" and an orderly
// end, data holding "#RESET" with a reset.

const fs = require('fs');
const http = require('http');
const https = require('https');
const net = require('net');
const zlib = require('zlib');
const { WebSocketServer } = require('ws');
const { admit } = require('./peer_io');

const args = process.argv.slice(2);
const tlsAt = args.indexOf('--tls');
const tls = tlsAt >= 0 ? { cert: fs.readFileSync(args[tlsAt + 1]), key: fs.readFileSync(args[tlsAt + 2]) } : null;

const sockets = new Set();
function track(socket) {
  sockets.add(socket);
  socket.on('close', () => sockets.delete(socket));
}

function bytes(n) {
  const b = Buffer.alloc(n);
  for (let i = 0; i < n; i++) b[i] = i % 251;
  return b;
}

// An RGBA PNG of w x h whose pixel (x, y) is (x, y, seed, 255), written with node's zlib.
function png(w, h, seed) {
  const crcTable = [];
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    crcTable.push(c >>> 0);
  }
  const crc = (buf) => {
    let c = 0xffffffff;
    for (const b of buf) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  };
  const chunk = (type, data) => {
    const len = Buffer.alloc(4);
    len.writeUInt32BE(data.length);
    const td = Buffer.concat([Buffer.from(type, 'ascii'), data]);
    const c = Buffer.alloc(4);
    c.writeUInt32BE(crc(td));
    return Buffer.concat([len, td, c]);
  };
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(w, 0);
  ihdr.writeUInt32BE(h, 4);
  ihdr[8] = 8;
  ihdr[9] = 6;
  const raw = Buffer.alloc(h * (1 + 4 * w));
  for (let y = 0; y < h; y++) {
    for (let x = 0; x < w; x++) raw.set([x, y, seed, 255], y * (1 + 4 * w) + 1 + 4 * x);
  }
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', ihdr),
    chunk('IDAT', zlib.deflateSync(raw)), chunk('IEND', Buffer.alloc(0))]);
}

const hits = new Map();  // request path and query -> how many requests came for it

function onRequest(req, res) {
  const url = new URL(req.url, 'http://peer');
  if (url.pathname !== '/hits') hits.set(req.url, (hits.get(req.url) || 0) + 1);
  const chunks = [];
  req.on('data', (c) => chunks.push(c));
  req.on('end', () => {
    const body = Buffer.concat(chunks);
    if (url.pathname === '/echo') {
      const text = JSON.stringify({ method: req.method, url: req.url, headers: req.headers, body: body.toString('utf8') });
      res.writeHead(200, { 'Content-Type': 'application/json' });
      res.end(text);
    } else if (url.pathname.startsWith('/status/')) {
      const status = Number(url.pathname.slice(8));
      res.writeHead(status, { 'Content-Type': 'text/plain' });
      res.end('status ' + status);
    } else if (url.pathname === '/redirect') {
      res.writeHead(302, { Location: '/echo' });
      res.end();
    } else if (url.pathname === '/bytes') {
      const data = bytes(Number(url.searchParams.get('n')));
      if (url.searchParams.get('chunked')) {
        res.writeHead(200, { 'Content-Type': 'application/octet-stream' });
        for (let i = 0; i < data.length; i += 1000) res.write(data.subarray(i, i + 1000));
        res.end();
      } else {
        res.writeHead(200, { 'Content-Type': 'application/octet-stream', 'Content-Length': data.length });
        res.end(data);
      }
    } else if (url.pathname === '/png') {
      const p = png(Number(url.searchParams.get('w')), Number(url.searchParams.get('h')), Number(url.searchParams.get('seed') || 0));
      res.writeHead(200, { 'Content-Type': 'image/png', 'Content-Length': p.length });
      res.end(p);
    } else if (url.pathname === '/hits') {
      res.writeHead(200, { 'Content-Type': 'text/plain' });
      res.end(String(hits.get(url.searchParams.get('url')) || 0));
    } else if (url.pathname === '/hang') {
      // never answered
    } else {
      res.writeHead(404);
      res.end('not found');
    }
  });
}

const server = tls ? https.createServer(tls, onRequest) : http.createServer(onRequest);
server.on('connection', (socket) => admit(socket, 'net_server') && track(socket));
server.on('secureConnection', track);

const wss = new WebSocketServer({ noServer: true });
server.on('upgrade', (req, socket, head) => {
  const path = new URL(req.url, 'http://peer').pathname;
  if (path === '/hang') return;
  if (path !== '/echo' && path !== '/script') {
    socket.end('HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n');
    return;
  }
  wss.handleUpgrade(req, socket, head, (ws) => {
    if (path === '/echo') {
      ws.on('message', (data, isBinary) => ws.send(data, { binary: isBinary }));
    } else {
      ws.on('message', (data) => script(ws, data.toString()));
      ws.on('pong', (data) => ws.send('pong:' + data.toString()));
    }
  });
});

function script(ws, command) {
  const [verb, ...rest] = command.split(' ');
  if (verb === 'burst') {
    const n = Number(rest[0]);
    for (let i = 0; i < n; i++) ws.send('m' + i);
    ws.send(bytes(256).map((_, i) => i), { binary: true });
  } else if (verb === 'big') {
    ws.send(bytes(Number(rest[0])), { binary: true });
  } else if (verb === 'close') {
    ws.close(Number(rest[0]), rest.slice(1).join(' '));
  } else if (verb === 'drop') {
    // A binary frame that announces 100 bytes, followed by 10 of them.
    ws._socket.write(Buffer.concat([Buffer.from([0x82, 100]), bytes(10)]));
    ws._socket.destroy();
  } else if (verb === 'ping') {
    ws.ping('p');
  }
}

const tcp = net.createServer((socket) => {
  if (!admit(socket, 'net_server tcp')) return;
  track(socket);
  socket.on('data', (data) => {
    const text = data.toString('latin1');
    if (text.includes('#RESET')) socket.resetAndDestroy();
    else if (text.includes('#END')) socket.end('bye');
    else socket.write(data);
  });
  socket.on('error', () => {});
});

server.listen(0, '127.0.0.1', () => {
  tcp.listen(0, '127.0.0.1', () => {
    process.stdout.write(JSON.stringify({ http: server.address().port, tcp: tcp.address().port }) + '\n');
  });
});

process.stdin.resume();
process.stdin.on('end', () => {
  for (const s of sockets) s.destroy();
  process.exit(0);
});
