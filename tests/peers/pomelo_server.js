// A scripted Pomelo server on loopback for the client tests, built on npm ws and the reference
// codec (pomelo-protocol). It prints one JSON line per event and takes one JSON command per
// line on its standard input; it exits when its input ends.
//
// Events:   {ev: "listening", port}
//           {ev: "connection", conn}
//           {ev: "packet", conn, type, hex, text?, msg?}   one per package received, in order;
//                 text: a handshake body; msg: a data message {id, type, compressRoute, route, body}
//           {ev: "close", conn, code}
//           {ev: "stopped"}                                 the listener is closed
// Commands: {cmd: "send", conn, packages: [{type, text?, msg?, hex?}]}  all packages in one frame;
//                 msg: {id, type, compress, route, body} with body as text, or bodyUnits: the
//                 text's UTF-16 units (a server that cuts a text between the two halves of a
//                 pair sends the lone half so, each unit encoded on its own)
//           {cmd: "close", conn, code?}
//           {cmd: "stop"}                                   refuse every new connection
'use strict';
const readline = require('readline');
const { WebSocketServer } = require('ws');
const P = require('pomelo-protocol');
const { unitBytes, admit } = require('./peer_io');

const out = (o) => process.stdout.write(JSON.stringify(o) + '\n');
const conns = new Map();
let next = 0;

// The server's own HTTP server, so that a connection is admitted before its upgrade.
const wsHttp = require('http').createServer();
wsHttp.on('connection', (socket) => admit(socket, 'pomelo_server'));
const wss = new WebSocketServer({ server: wsHttp });
wsHttp.listen(0, '127.0.0.1');
wss.on('listening', () => out({ ev: 'listening', port: wss.address().port }));
wss.on('connection', (ws) => {
  const conn = ++next;
  conns.set(conn, ws);
  out({ ev: 'connection', conn });
  ws.on('message', (data) => {
    let packages = P.Package.decode(Buffer.from(data));
    if (!Array.isArray(packages)) packages = [packages];
    for (const p of packages) {
      const e = { ev: 'packet', conn, type: p.type, hex: p.body ? p.body.toString('hex') : null };
      if (p.type === P.Package.TYPE_HANDSHAKE && p.body) e.text = P.strdecode(p.body);
      if (p.type === P.Package.TYPE_DATA) {
        const m = P.Message.decode(p.body);
        e.msg = { id: m.id, type: m.type, compressRoute: !!m.compressRoute, route: m.route, body: P.strdecode(m.body) };
      }
      out(e);
    }
  });
  ws.on('close', (code) => {
    conns.delete(conn);
    out({ ev: 'close', conn, code });
  });
});

function body(p) {
  if (p.msg) {
    const m = p.msg;
    const bytes = m.bodyUnits ? unitBytes(m.bodyUnits) : P.strencode(m.body || '');
    return P.Message.encode(m.id || 0, m.type, m.compress ? 1 : 0, m.route, bytes, 0);
  }
  if (p.text !== undefined) return P.strencode(p.text);
  if (p.hex !== undefined) return Buffer.from(p.hex, 'hex');
  return null;
}

const rl = readline.createInterface({ input: process.stdin });
rl.on('line', (line) => {
  const c = JSON.parse(line);
  const ws = conns.get(c.conn);
  if (c.cmd === 'send' && ws) {
    ws.send(Buffer.concat(c.packages.map((p) => Buffer.from(P.Package.encode(p.type, body(p))))));
  } else if (c.cmd === 'close' && ws) {
    ws.close(c.code || 1000);
  } else if (c.cmd === 'stop') {
    wss.close();
    wsHttp.close();  // the listener stops at once; open connections stay
    out({ ev: 'stopped' });
  }
});
rl.on('close', () => process.exit(0));
