"""Reference answers for the live-room tests, from Python's own json, struct and zlib (the
system zlib). Reads a JSON list of operations on standard input and prints a JSON list with one
result per operation:

  {"op": "zlib", "hex": H}              -> zlib.compress(bytes, 9) as hex
  {"op": "pack", "event": E, "id": I, "payload": T}
                                        -> {"packed": hex, "frame": hex, "flag": F}: the packed
                                           request and its frame (sequence 0) as the frame tables
                                           build them, the payload compressed when strictly shorter
  {"op": "members", "text": T}          -> the member names of the JSON object T, in order
  {"op": "json", "text": T}             -> T read by json.loads (null when it is not JSON)
"""
import json
import struct
import sys
import zlib


def pack(event, request_id, payload):
    plain = payload.encode("utf-8")
    compressed = zlib.compress(plain, 9)
    body, flag = (compressed, 0x82) if len(compressed) < len(plain) else (plain, 0x80)
    name = event.encode("ascii")
    packed = struct.pack(">B", len(name)) + name + struct.pack(">iH", request_id, len(body)) + body + bytes([flag])
    frame = struct.pack(">HBi", len(packed) + 4, packed[-1], 0) + packed[:-1]
    return {"packed": packed.hex(), "frame": frame.hex(), "flag": flag}


def members(text):
    pairs = json.loads(text, object_pairs_hook=lambda items: items)
    return [name for name, _ in pairs]


def run(op):
    kind = op["op"]
    if kind == "zlib":
        return zlib.compress(bytes.fromhex(op["hex"]), 9).hex()
    if kind == "pack":
        return pack(op["event"], op["id"], op["payload"])
    if kind == "members":
        return members(op["text"])
    if kind == "json":
        try:
            return json.loads(op["text"])
        except ValueError:
            return None
    raise ValueError("unknown operation " + kind)


print(json.dumps([run(op) for op in json.load(sys.stdin)]))
