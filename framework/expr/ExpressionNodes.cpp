/*
 * Computes and prints the nodes of an expression tree. A call on the root recurses through the
 * operands down to numbers, parameters and registered callbacks. List operations return their
 * neutral result for an empty list, and the logic ones stop at the first operand that decides.
 */
#include "framework/expr/ExpressionNodes.h"

#include <cmath>

#include "engine/core/Text.h"

namespace expr {

std::string Number::ToString() const { return engine::cat(m_Value); }

CustomFunction::CustomFunction(std::string name, Function fn, ValueList params)
    : m_Name(std::move(name)), m_Delegate(std::move(fn)), m_Params(std::move(params)) {}

CustomFunction::CustomFunction(std::string name, Constant constant)
    : m_Name(std::move(name)), m_Constant(std::move(constant)) {}

std::string CustomFunction::ToString() const {
  if (m_Constant) return m_Name;
  std::string out = m_Name + "(";
  // The separator goes before every element but the first, as in "max(a, b)".
  for (size_t i = 0; i < m_Params.size(); ++i) out += (i ? ", " : "") + m_Params[i]->ToString();
  return out + ")";
}

double CustomFunction::Value() {
  if (m_Constant) return m_Constant();
  // A function may evaluate another expression that uses this node's buffer: take a local copy.
  std::vector<double> args;
  // The swap leaves the member empty, so a nested evaluation of this node fills its own vector.
  // Swapping back afterwards keeps the capacity for the next call.
  args.swap(_args);
  args.clear();
  for (auto& p : m_Params) args.push_back(p->Value());
  double v = m_Delegate(args);
  _args.swap(args);
  return v;
}

std::string MultiParameterList::ToString() const {
  std::string out;
  for (size_t i = 0; i < m_Values.size(); ++i) out += (i ? ", " : "") + m_Values[i]->ToString();
  return out;
}

std::string OperationList::join(const char* op) const {
  std::string out = "(";
  for (size_t i = 0; i < m_Values.size(); ++i) out += (i ? op : "") + m_Values[i]->ToString();
  return out + ")";
}

double OperationSum::Value() {
  double sum = 0;
  for (auto& v : m_Values) sum += v->Value();
  return sum;
}

double OperationProduct::Value() {
  double product = 1;
  for (auto& v : m_Values) product *= v->Value();
  return product;
}

double OperationEquals::Value() {
  // Nothing to compare counts as equal. Otherwise the comparison is exact, without tolerance.
  if (m_Values.size() < 2) return 1.0;
  double first = m_Values.front()->Value();
  for (size_t i = 1; i < m_Values.size(); ++i)
    if (m_Values[i]->Value() != first) return 0.0;
  return 1.0;
}

double OperationNotEquals::Value() {
  // Values are collected first so that each operand is evaluated once, although it is compared
  // with several others. The result is 1 only when they are pairwise different: 1 != 2 != 1 gives
  // 0.
  std::vector<double> values;
  values.reserve(m_Values.size());
  for (auto& v : m_Values) values.push_back(v->Value());
  for (size_t i = 0; i < values.size(); ++i)
    for (size_t j = i + 1; j < values.size(); ++j)
      if (values[i] == values[j]) return 0.0;
  return 1.0;
}

double OperationAnd::Value() {
  for (auto& v : m_Values)
    if (!(v->Value() > 0)) return 0.0;  // a not-a-number value counts as false
  return 1.0;
}

double OperationOr::Value() {
  for (auto& v : m_Values)
    if (v->Value() > 0) return 1.0;
  return 0.0;
}

// Joined by cat: g++ 12 at -O3 takes `"(" + std::string&&` for an overlapping copy (-Wrestrict).
std::string OperationPower::ToString() const {
  return engine::cat("(", m_Value->ToString(), " ^ ", m_Power->ToString(), ")");
}

// A negative base with a fractional exponent gives not-a-number, as std::pow defines it.
double OperationPower::Value() { return std::pow(m_Value->Value(), m_Power->Value()); }

}  // namespace expr
