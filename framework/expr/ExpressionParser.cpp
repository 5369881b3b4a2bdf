/*
 * Turns rule text into a tree of nodes by recursive splitting. Brackets are first cut out of the
 * text and replaced by tokens, then the text is split at the loosest operator it contains and the
 * pieces are parsed the same way, until a function call, constant, bracket token, number or
 * parameter remains. The bracket store and the expression being built are members shared by the
 * nested calls of one parse, so a parser handles one text at a time.
 */
#include "framework/expr/ExpressionParser.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <numbers>

#include "engine/core/Log.h"
#include "engine/core/Text.h"

using namespace expr;

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The result is a view into the caller's characters and is valid only as long as they are.
std::string_view trim(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

// Every part between the separators, empty ones included.
std::vector<std::string_view> split(std::string_view s, std::string_view sep) {
  // "a--b" cut at "-" gives "a", "" and "b". The separator must not be empty, or the search would
  // never advance.
  std::vector<std::string_view> parts;
  size_t from = 0;
  for (;;) {
    size_t at = s.find(sep, from);
    if (at == std::string_view::npos) {
      parts.push_back(s.substr(from));
      return parts;
    }
    parts.push_back(s.substr(from, at - from));
    from = at + sep.size();
  }
}

// Missing arguments read as 0, so the built-ins need no count check: max(5) compares 5 with 0.
double arg(const std::vector<double>& p, size_t i) { return i < p.size() ? p[i] : 0.0; }

// A decimal number with a decimal point, as the rule texts write them.
std::optional<double> readNumber(std::string_view s) {
  // The first character is checked because from_chars would also accept a minus sign, "inf" and
  // "nan". A minus is an operator here, and the words must stay free as names.
  if (s.empty() || !((s[0] >= '0' && s[0] <= '9') || s[0] == '.')) return std::nullopt;
  double v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  // The whole text must be used up, so "2x" is not read as 2.
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

std::optional<size_t> readIndex(std::string_view s) {
  s = trim(s);
  size_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // Empty text, trailing characters and a number too large for size_t all give none.
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

}  // namespace

// The generator state is seeded from the clock and created before the registrations below, because
// "rnd" captures the pointer to it.
ExpressionParser::ExpressionParser()
    : _random(std::make_shared<uint64_t>(uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                                         0x9e3779b97f4a7c15ull)) {
  AddConst("PI", [] { return std::numbers::pi; });
  AddConst("e", [] { return std::numbers::e; });
  AddFunc("sqrt", [](const std::vector<double>& p) { return std::sqrt(arg(p, 0)); });
  AddFunc("abs", [](const std::vector<double>& p) { return std::abs(arg(p, 0)); });
  AddFunc("ln", [](const std::vector<double>& p) { return std::log(arg(p, 0)); });
  AddFunc("floor", [](const std::vector<double>& p) { return std::floor(arg(p, 0)); });
  AddFunc("ceiling", [](const std::vector<double>& p) { return std::ceil(arg(p, 0)); });
  // Halves go to the even neighbour (the default rounding mode).
  AddFunc("round", [](const std::vector<double>& p) { return std::nearbyint(arg(p, 0)); });
  AddFunc("sin", [](const std::vector<double>& p) { return std::sin(arg(p, 0)); });
  AddFunc("cos", [](const std::vector<double>& p) { return std::cos(arg(p, 0)); });
  AddFunc("tan", [](const std::vector<double>& p) { return std::tan(arg(p, 0)); });
  AddFunc("asin", [](const std::vector<double>& p) { return std::asin(arg(p, 0)); });
  AddFunc("acos", [](const std::vector<double>& p) { return std::acos(arg(p, 0)); });
  AddFunc("atan", [](const std::vector<double>& p) { return std::atan(arg(p, 0)); });
  AddFunc("atan2", [](const std::vector<double>& p) { return std::atan2(arg(p, 0), arg(p, 1)); });
  AddFunc("min", [](const std::vector<double>& p) { return std::min(arg(p, 0), arg(p, 1)); });
  AddFunc("max", [](const std::vector<double>& p) { return std::max(arg(p, 0), arg(p, 1)); });
  // The generator's state is shared with the function, so parsed trees may outlive the parser.
  AddFunc("rnd", [state = _random](const std::vector<double>& p) {
    // With r = 0.5, rnd(2, 5) gives 2 + 0.5 * 3 = 3.5 and rnd(10) gives 5. Another argument count
    // gives r itself.
    double r = random01(*state);
    if (p.size() == 2) return p[0] + r * (p[1] - p[0]);
    if (p.size() == 1) return r * p[0];
    return r;
  });
}

// Parsed nodes hold their own copy of the function, so replacing or removing an entry affects
// later parses and leaves existing expressions as they are.
void ExpressionParser::AddFunc(std::string name, Function fn) { m_Funcs[std::move(name)] = std::move(fn); }

void ExpressionParser::AddConst(std::string name, Constant constant) { m_Consts[std::move(name)] = std::move(constant); }

void ExpressionParser::RemoveFunc(std::string_view name) {
  // An unknown name is ignored. Erasing goes through the iterator, since find accepts a
  // string_view without building a string.
  if (auto it = m_Funcs.find(name); it != m_Funcs.end()) m_Funcs.erase(it);
}

void ExpressionParser::RemoveConst(std::string_view name) {
  if (auto it = m_Consts.find(name); it != m_Consts.end()) m_Consts.erase(it);
}

// Afterwards a text that uses PI gets an ordinary parameter of that name, with value 0.
void ExpressionParser::ClearConsts() { m_Consts.clear(); }

std::shared_ptr<Expression> ExpressionParser::EvaluateExpression(std::string_view text) {
  m_Context = std::make_shared<Expression>();
  m_BracketHeap.clear();
  m_BracketUsed.clear();
  // The destructor clears the working state on return and also when Parse throws. The returned
  // pointer is copied before it runs, so the caller still receives the expression.
  struct Reset {
    ExpressionParser* p;
    ~Reset() {
      p->m_Context.reset();
      p->m_BracketHeap.clear();
      p->m_BracketUsed.clear();
    }
  } reset{this};
  ValuePtr root = Parse(std::string(text), 1);
  m_Context->ExpressionTree = std::move(root);
  return m_Context;
}

double ExpressionParser::Evaluate(std::string_view text) { return EvaluateExpression(text)->Value(); }

double ExpressionParser::Eval(std::string_view text) {
  ExpressionParser parser;
  return parser.Evaluate(text);
}

// Only ParseException is turned into none; anything else, such as an exception from a registered
// function, passes through.
std::optional<double> ExpressionParser::tryEvaluate(std::string_view text) {
  try {
    return Evaluate(text);
  } catch (const ParseException& e) {
    engine::Log::error(engine::cat("ExpressionParser: cannot evaluate \"", text, "\": ", e.what()));
    return std::nullopt;
  }
}

double ExpressionParser::random01(uint64_t& state) {
  // splitmix64; 53 random bits give a double in [0, 1).
  uint64_t z = (state += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  z ^= z >> 31;
  // The shift leaves an integer from 0 to 2^53 - 1, which a double holds exactly, so the quotient
  // stays below 1.
  return double(z >> 11) * (1.0 / 9007199254740992.0);
}

// One pass over the text: each bracket's content is copied out once and stands as its token.
void ExpressionParser::cutBrackets(std::string& text, int depth) {
  // Only the outermost brackets are cut here; inner ones stay in the stored content until Parse
  // reaches it. "2*(a+(b))" becomes "2*&0;" with "a+(b)" stored, and that later becomes "a+&1;".
  size_t open = text.find('(');
  if (open == std::string::npos) return;
  std::string out(text, 0, open);
  while (open != std::string::npos) {
    int level = 0;
    size_t close = std::string::npos;
    for (size_t i = open; i < text.size(); ++i) {
      if (text[i] == '(') {
        // Each level is parsed by one more nested call: refuse what the limit would stop anyway.
        if (++level + depth > maxDepth) throw ParseException("Expression nested too deeply");
      } else if (text[i] == ')' && --level == 0) {
        close = i;
        break;
      }
    }
    // An empty pair of brackets is refused with the same exception as an unclosed one.
    if (close == std::string::npos || close == open + 1) throw ParseException("Bracket not closed!");
    // The index is the position in a store that grows through the whole parse, so tokens from
    // nested calls never share a number.
    out += engine::cat("&", m_BracketHeap.size(), ";");
    m_BracketHeap.push_back(text.substr(open + 1, close - open - 1));
    m_BracketUsed.push_back(false);
    // The source text is left untouched during the loop, which keeps these offsets valid. Text
    // between brackets is copied over unchanged.
    open = text.find('(', close + 1);
    out.append(text, close + 1, (open == std::string::npos ? text.size() : open) - close - 1);
  }
  text = std::move(out);
}

// The operator tested first becomes the top of the tree and so binds loosest: "1+2*3" splits at
// "+" into 1 and "2*3", giving 7. Changing the order of the tests changes the precedence.
ValuePtr ExpressionParser::Parse(std::string source, int depth) {
  if (depth > maxDepth) throw ParseException("Expression nested too deeply");
  std::string_view trimmed = trim(source);
  std::string text(trimmed);
  cutBrackets(text, depth);
  // The views below point into this string, so it must not change after the brackets are cut.
  std::string_view t = text;
  const int next = depth + 1;

  // Blank parts are dropped, so "a,,b" yields two elements and a leading "+" has no effect.
  auto parseParts = [&](std::string_view sep, ValueList& out) {
    for (std::string_view part : split(t, sep)) {
      part = trim(part);
      if (!part.empty()) out.push_back(Parse(std::string(part), next));
    }
  };

  if (contains(t, ",")) {
    ValueList parts;
    parseParts(",", parts);
    return std::make_shared<MultiParameterList>(std::move(parts));
  }
  if (contains(t, "==")) {
    ValueList parts;
    parseParts("==", parts);
    return std::make_shared<OperationEquals>(std::move(parts));
  }
  if (contains(t, "!=")) {
    ValueList parts;
    parseParts("!=", parts);
    return std::make_shared<OperationNotEquals>(std::move(parts));
  }
  // The ordering comparisons cut at the first "<" or ">" of the text, whichever pair they found.
  if (contains(t, "<=")) {
    // "<=" has to be tested before "<", which it contains; otherwise the "=" would end up in the
    // right operand.
    size_t at = t.find('<');
    return std::make_shared<OperationSmallerEquals>(Parse(std::string(t.substr(0, at)), next),
                                                    Parse(std::string(t.substr(std::min(t.size(), at + 2))), next));
  }
  if (contains(t, "<")) {
    size_t at = t.find('<');
    return std::make_shared<OperationSmaller>(Parse(std::string(t.substr(0, at)), next),
                                              Parse(std::string(t.substr(at + 1)), next));
  }
  if (contains(t, ">=")) {
    size_t at = t.find('>');
    return std::make_shared<OperationGreaterEquals>(Parse(std::string(t.substr(0, at)), next),
                                                    Parse(std::string(t.substr(std::min(t.size(), at + 2))), next));
  }
  if (contains(t, ">")) {
    size_t at = t.find('>');
    return std::make_shared<OperationGreater>(Parse(std::string(t.substr(0, at)), next),
                                              Parse(std::string(t.substr(at + 1)), next));
  }
  // Tested before "&&", so "a && b || c" means (a && b) || c.
  if (contains(t, "||")) {
    ValueList parts;
    parseParts("||", parts);
    return std::make_shared<OperationOr>(std::move(parts));
  }
  if (contains(t, "&&")) {
    ValueList parts;
    parseParts("&&", parts);
    return std::make_shared<OperationAnd>(std::move(parts));
  }
  // Splitting at "+" before "-" keeps each minus with its own term: "a - b + c" becomes "a - b"
  // and "c".
  if (contains(t, "+")) {
    ValueList parts;
    parseParts("+", parts);
    if (parts.size() == 1) return parts.front();
    return std::make_shared<OperationSum>(std::move(parts));
  }
  if (contains(t, "-")) {
    ValueList operands;
    auto parts = split(t, "-");
    for (size_t i = 0; i < parts.size(); ++i) {
      std::string_view part = trim(parts[i]);
      if (part.empty()) continue;
      ValuePtr v = Parse(std::string(part), next);
      // The position in the text decides the sign, not the number of operands so far. "10-2-3"
      // becomes 10 + -(2) + -(3) = 5, and in "-5" the blank first part is skipped, which leaves
      // the negated 5.
      operands.push_back(i == 0 ? v : std::make_shared<OperationNegate>(v));
    }
    if (operands.size() == 1) return operands.front();
    return std::make_shared<OperationSum>(std::move(operands));
  }
  if (contains(t, "*")) {
    ValueList factors;
    // Blank factors are kept here, unlike in the sums, so "2**3" reaches the parser as an empty
    // text and is refused.
    for (std::string_view part : split(t, "*")) factors.push_back(Parse(std::string(part), next));
    if (factors.size() == 1) return factors.front();
    return std::make_shared<OperationProduct>(std::move(factors));
  }
  if (contains(t, "/")) {
    ValueList factors;
    auto parts = split(t, "/");
    for (size_t i = 0; i < parts.size(); ++i) {
      std::string_view part = trim(parts[i]);
      if (part.empty()) continue;
      ValuePtr v = Parse(std::string(part), next);
      // Division becomes multiplication by reciprocals, which groups from the left: "12/3/2" is 12
      // * 1/3 * 1/2 = 2.
      factors.push_back(i == 0 ? v : std::make_shared<OperationReciprocal>(v));
    }
    return std::make_shared<OperationProduct>(std::move(factors));
  }
  // Cutting at the first "^" makes powers group from the right: "2^3^2" is 2^(3^2) = 512.
  if (size_t at = t.find('^'); at != std::string_view::npos) {
    return std::make_shared<OperationPower>(Parse(std::string(t.substr(0, at)), next),
                                            Parse(std::string(t.substr(at + 1)), next));
  }

  const size_t amp = t.find('&');
  // Text before the token may be a function name: "max(a, b)" arrives here as "max&0;".
  if (amp != std::string_view::npos && amp >= 1) {
    if (auto fn = m_Funcs.find(t.substr(0, amp)); fn != m_Funcs.end()) {
      ValuePtr args = Parse(std::string(t.substr(amp)), next);
      ValueList params;
      // A list is unpacked into separate arguments; any other node is the single argument.
      if (auto* list = dynamic_cast<MultiParameterList*>(args.get())) params = list->m_Values;
      else params.push_back(args);
      return std::make_shared<CustomFunction>(fn->first, fn->second, std::move(params));
    }
  }
  if (auto c = m_Consts.find(t); c != m_Consts.end()) return std::make_shared<CustomFunction>(c->first, c->second);

  const size_t semi = t.find(';');
  // The shortest token, "&0;", has its semicolon at position 2.
  if (amp != std::string_view::npos && semi != std::string_view::npos && semi >= 2) {
    std::optional<size_t> index = semi > amp ? readIndex(t.substr(amp + 1, semi - amp - 1)) : std::nullopt;
    // Each token the cutting made stands once in the text; a token written into the text itself
    // would parse a bracket again, and a chain of them doubles the work with every link.
    if (!index || *index >= m_BracketHeap.size() || m_BracketUsed[*index])
      throw ParseException("Can't parse substitude token");
    m_BracketUsed[*index] = true;
    // Parse takes its text by value, so the content is copied before nested calls append to the
    // store and possibly move its strings.
    return Parse(m_BracketHeap[*index], next);
  }
  // Numbers come after constants, so a constant registered under a numeric name would win.
  if (auto n = readNumber(t)) return std::make_shared<Number>(*n);
  if (isValidIdentifier(t)) return m_Context->parameter(std::string(t));
  throw ParseException("Reached unexpected end within the parsing tree");
}

// A registered name is not a parameter, so "max" without brackets is refused instead of silently
// reading as 0. Blanks inside a name are refused too, which catches a missing operator as in "a
// b".
bool ExpressionParser::isValidIdentifier(std::string_view text) const {
  text = trim(text);
  if (text.empty()) return false;
  for (char c : text)
    if (isBlank(c)) return false;
  char first = text[0];
  bool letter = (first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z');
  bool sign = first == '$' || text.substr(0, 2) == "\xC2\xA7";  // "§" in UTF-8
  if (!letter && !sign) return false;
  return m_Consts.find(text) == m_Consts.end() && m_Funcs.find(text) == m_Funcs.end();
}
