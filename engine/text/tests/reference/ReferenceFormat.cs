// Writes the expected text of every case in format_cases.tsv, one line per case, as the
// reference runtime formats it with the invariant culture. Usage: ReferenceFormat.exe cases out
using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Text;
using System.Threading;

static class ReferenceFormat {
  static object Arg(string a) {
    int colon = a.IndexOf(':');
    string kind = a.Substring(0, colon), v = a.Substring(colon + 1);
    var inv = CultureInfo.InvariantCulture;
    switch (kind) {
      case "i": return int.Parse(v, inv);
      case "l": return long.Parse(v, inv);
      case "u": return uint.Parse(v, inv);
      case "d": return double.Parse(v, NumberStyles.Float, inv);
      case "f": return float.Parse(v, NumberStyles.Float, inv);
      case "b": return bool.Parse(v);
      case "s": return v;
      case "t": return DateTime.ParseExact(v, "yyyy-MM-ddTHH:mm:ss.fff", inv);
      case "n": return null;
    }
    throw new Exception("unknown argument kind " + kind);
  }

  static string Escape(string s) {
    return s.Replace("\\", "\\\\").Replace("\n", "\\n").Replace("\r", "\\r").Replace("\t", "\\t");
  }

  static string Run(string kind, string pattern, object[] args) {
    var inv = CultureInfo.InvariantCulture;
    switch (kind) {
      case "format":
        try {
          return string.Format(inv, pattern, args);
        } catch (FormatException) {
          return "!error";
        }
      case "value":
        return Convert.ToString(args[0], inv);
      case "date":
        return ((DateTime)args[0]).ToString(pattern, inv);
      case "parse":
        DateTime t;
        if (DateTime.TryParseExact((string)args[0], pattern, inv, DateTimeStyles.None, out t)) {
          return t.ToString("yyyy-MM-dd HH:mm:ss.fff", inv);
        }
        return "error";
    }
    throw new Exception("unknown case kind " + kind);
  }

  static int Main(string[] argv) {
    Thread.CurrentThread.CurrentCulture = CultureInfo.InvariantCulture;
    var output = new StringBuilder();
    foreach (string line in File.ReadAllLines(argv[0], Encoding.UTF8)) {
      if (line.Length == 0 || line[0] == '#') continue;
      string[] parts = line.Split('\t');
      var args = new List<object>();
      for (int i = 2; i < parts.Length; ++i) args.Add(Arg(parts[i]));
      output.Append(Escape(Run(parts[0], parts[1], args.ToArray()))).Append('\n');
    }
    File.WriteAllText(argv[1], output.ToString(), new UTF8Encoding(false));
    return 0;
  }
}
