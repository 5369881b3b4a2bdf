#pragma once
// Evaluates rule expressions given as text: arithmetic (+ - * / ^), comparisons (== != < <= > >=)
// and logic (&& ||) giving 1 or 0, brackets, argument lists, the constants PI and e, sixteen
// built-in functions and the functions and constants its user registers. Any other name is a
// parameter of value 0. Comparisons bind more loosely than the logic operators, so a rule that
// combines them brackets each comparison: (a > b) && (c > d).
//
// A malformed text raises ParseException. Callers that evaluate texts from data use tryEvaluate,
// which logs the problem and answers none, so a bad rule never ends the program.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "framework/expr/Expression.h"

class ExpressionParser {
public:
  class ParseException : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
  };

  // Deepest nesting of brackets and operators a text may have.
  static constexpr int maxDepth = 256;

  // A parser with the built-in constants and functions.
  ExpressionParser();

  // Registers under the name, replacing an entry of that name.
  void AddFunc(std::string name, expr::Function fn);
  void AddConst(std::string name, expr::Constant constant);
  void RemoveFunc(std::string_view name);
  void RemoveConst(std::string_view name);
  // Removes every constant, the built-in ones included.
  void ClearConsts();
  // Whether a function or constant of that name is registered.
  bool HasFunc(std::string_view name) const { return m_Funcs.find(name) != m_Funcs.end(); }
  bool HasConst(std::string_view name) const { return m_Consts.find(name) != m_Consts.end(); }

  // Parses the text into an expression (throws ParseException).
  std::shared_ptr<Expression> EvaluateExpression(std::string_view text);
  // Parses the text anew and evaluates it (throws ParseException).
  double Evaluate(std::string_view text);
  // The same with a new parser.
  static double Eval(std::string_view text);
  // The value of the text, or none after an error line naming the text and the problem.
  std::optional<double> tryEvaluate(std::string_view text);

private:
  expr::ValuePtr Parse(std::string text, int depth);
  void cutBrackets(std::string& text, int depth);
  bool isValidIdentifier(std::string_view text) const;
  static double random01(uint64_t& state);

  std::vector<std::string> m_BracketHeap;                       // bracket contents cut out so far
  std::vector<bool> m_BracketUsed;                              // whose token has been parsed
  std::map<std::string, expr::Constant, std::less<>> m_Consts;  // constants by name
  std::map<std::string, expr::Function, std::less<>> m_Funcs;   // functions by name
  std::shared_ptr<Expression> m_Context;                        // the expression being built
  std::shared_ptr<uint64_t> _random;                            // state of the generator of "rnd"
};
