# Writes time_to_date.txt: Unix milliseconds and the UTC date Python gives them, as
# "year-month-day" without leading zeros. Run: python3 make_time_to_date.py > time_to_date.txt
import datetime
import random

random.seed(7)
times = [0, 86399999, 86400000, 951782400000, 951868799999, 4107542399999, 1766793600000 - 1, 1766793600000]
times += [random.randrange(0, 4102444800000) for _ in range(40)]
for t in times:
    d = datetime.datetime.fromtimestamp(t // 1000, datetime.timezone.utc)
    print(t, "%d-%d-%d" % (d.year, d.month, d.day))
