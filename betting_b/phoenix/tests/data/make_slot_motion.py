# Writes slot_motion.txt: the approach of a reel (tick, distance covered after it, in px) over
# its 40 ticks and 1500 px with the elastic-out ease (amplitude 1, period 0.3) on the last 20,
# then the win counter's values for a target of 1000 over 18 ticks (tick, value).
# Run: python3 make_slot_motion.py > slot_motion.txt
import math

def ease(t):
    if t in (0, 1):
        return t
    p = 0.3
    s = p / (2 * math.pi) * math.asin(1)
    return math.pow(2, -10 * t) * math.sin((t - s) * 2 * math.pi / p) + 1

for passed in range(1, 41):
    left = 40 - passed
    t = passed / 40
    if left <= 20:
        t = ease(t)
    covered = 1500 if left <= 0 else t * 1500
    print("approach", passed, repr(covered))
for k in range(0, 18):
    print("counter", k + 1, (k * 1000) // 18)
