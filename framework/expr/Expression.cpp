/*
 * Binds values to the named parameter nodes of a parsed tree and evaluates that tree. The parser
 * fills the tree and the parameter map together, so writing a node found through the map changes
 * what the tree computes. Values stay in the nodes after a call.
 */
#include "framework/expr/Expression.h"

#include "framework/expr/ExpressionParser.h"

using namespace expr;

std::shared_ptr<Expression> Expression::Parse(std::string_view text) {
  ExpressionParser parser;
  return parser.EvaluateExpression(text);
}

std::string Expression::ToString() const { return ExpressionTree ? ExpressionTree->ToString() : std::string(); }

double Expression::Value() { return ExpressionTree ? ExpressionTree->Value() : 0.0; }

double Expression::Invoke(const std::vector<double>& values, const std::vector<std::string>& parameters) {
  for (size_t i = 0; i < parameters.size() && i < values.size(); ++i) {
    auto it = Parameters.find(parameters[i]);
    if (it != Parameters.end()) it->second->m_Value = values[i];
  }
  return Value();
}

// A shared owner is captured when one exists. Otherwise a copy is, and since that copy points at
// the same nodes, values set through either are seen by both.
Function Expression::ToDelegate(std::vector<std::string> parameters) {
  // The expression lives as long as the function does.
  std::shared_ptr<Expression> self = weak_from_this().lock();
  if (!self) self = std::make_shared<Expression>(*this);  // shares the nodes
  return [self, parameters = std::move(parameters)](const std::vector<double>& values) {
    return self->Invoke(values, parameters);
  };
}

// "1, 2+3" gives {1, 5}; an empty list gives an empty vector.
std::vector<double> Expression::MultiValue() {
  std::vector<double> out;
  if (auto* list = dynamic_cast<MultiParameterList*>(ExpressionTree.get())) {
    for (auto& v : list->m_Values) out.push_back(v->Value());
  } else {
    out.push_back(Value());
  }
  return out;
}

// Repeated names get one node, so Invoke sets every occurrence at once.
std::shared_ptr<Parameter> Expression::parameter(const std::string& name) {
  auto it = Parameters.find(name);
  if (it != Parameters.end()) return it->second;
  auto p = std::make_shared<Parameter>(name);
  Parameters.emplace(name, p);
  return p;
}
