#pragma once
// One parsed expression: its tree and the parameters (the names in the text that are neither
// functions nor constants). Its value is computed afresh from the tree each time it is asked
// for, so registered functions and constants see the current state of the game.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/expr/ExpressionNodes.h"

class Expression : public expr::IValue, public std::enable_shared_from_this<Expression> {
public:
  // Parses the text with a new parser (throws ExpressionParser::ParseException).
  static std::shared_ptr<Expression> Parse(std::string_view text);

  std::string ToString() const override;
  double Value() override;
  // Sets the named parameters to the values, in order, then evaluates. Missing names are skipped.
  double Invoke(const std::vector<double>& values, const std::vector<std::string>& parameters);
  // A function of the values of the named parameters, in that order.
  expr::Function ToDelegate(std::vector<std::string> parameters);
  // The values of a top-level argument list (one value when the text has no ",").
  std::vector<double> MultiValue();

  // The parameter node of the name, created and added on first use.
  std::shared_ptr<expr::Parameter> parameter(const std::string& name);

  expr::ValuePtr ExpressionTree;                                              // the root node
  std::map<std::string, std::shared_ptr<expr::Parameter>, std::less<>> Parameters;  // by name
};
