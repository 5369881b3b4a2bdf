#pragma once
// The value nodes of a parsed expression. Every node gives a double; comparisons and logic give
// 1 or 0 and a value above 0 counts as true. Nodes are shared (a parameter may stand in several
// places), so the tree holds them through shared pointers.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Text.h"

namespace expr {

class IValue {
public:
  virtual ~IValue() = default;
  // A printable form, for debugging.
  virtual std::string ToString() const = 0;
  virtual double Value() = 0;
};

using ValuePtr = std::shared_ptr<IValue>;
using ValueList = std::vector<ValuePtr>;
// A registered function: the argument values in, a value out.
using Function = std::function<double(const std::vector<double>&)>;
// A registered constant, evaluated anew each time its value is needed.
using Constant = std::function<double()>;

class Number : public IValue {
public:
  explicit Number(double value) : m_Value(value) {}
  std::string ToString() const override;
  double Value() override { return m_Value; }

  double m_Value;  // the number
};

// A name that is neither function nor constant: 0 unless the expression's caller sets it.
class Parameter : public Number {
public:
  explicit Parameter(std::string name) : Number(0), Name(std::move(name)) {}
  std::string ToString() const override { return Name; }

  std::string Name;  // the identifier as written
};

class CustomFunction : public IValue {
public:
  // A function call with its argument nodes.
  CustomFunction(std::string name, Function fn, ValueList params);
  // A constant, without arguments.
  CustomFunction(std::string name, Constant constant);
  std::string ToString() const override;
  double Value() override;

  std::string m_Name;     // the registered name
  Function m_Delegate;    // the function (empty for a constant)
  Constant m_Constant;    // the constant (empty for a function)
  ValueList m_Params;     // the argument nodes, evaluated in order

private:
  std::vector<double> _args;  // reused between evaluations
};

// A top-level argument list: its value is the first element's, 0 when empty.
class MultiParameterList : public IValue {
public:
  explicit MultiParameterList(ValueList values) : m_Values(std::move(values)) {}
  std::string ToString() const override;
  double Value() override { return m_Values.empty() ? 0.0 : m_Values.front()->Value(); }

  ValueList m_Values;  // the elements in order
};

// Base of the operations over a list of operands; the flattening ones take the operands of a
// nested node of their own class in its place.
class OperationList : public IValue {
public:
  ValueList m_Values;  // the operands in order

protected:
  explicit OperationList(ValueList values) : m_Values(std::move(values)) {}
  std::string join(const char* op) const;
  // Takes the operands of each operand of class Self in its place (they are flat already).
  template <class Self>
  void flatten() {
    ValueList flat;
    flat.reserve(m_Values.size());
    for (auto& v : m_Values) {
      if (auto* same = dynamic_cast<Self*>(v.get())) flat.insert(flat.end(), same->m_Values.begin(), same->m_Values.end());
      else flat.push_back(v);
    }
    m_Values = std::move(flat);
  }
};

class OperationSum : public OperationList {
public:
  explicit OperationSum(ValueList values) : OperationList(std::move(values)) { flatten<OperationSum>(); }
  std::string ToString() const override { return join(" + "); }
  double Value() override;
};

// Not flattened: brackets keep their own product.
class OperationProduct : public OperationList {
public:
  explicit OperationProduct(ValueList values) : OperationList(std::move(values)) {}
  std::string ToString() const override { return join(" * "); }
  double Value() override;
};

class OperationEquals : public OperationList {
public:
  explicit OperationEquals(ValueList values) : OperationList(std::move(values)) { flatten<OperationEquals>(); }
  std::string ToString() const override { return join(" == "); }
  double Value() override;
};

class OperationNotEquals : public OperationList {
public:
  explicit OperationNotEquals(ValueList values) : OperationList(std::move(values)) { flatten<OperationNotEquals>(); }
  std::string ToString() const override { return join(" != "); }
  double Value() override;
};

class OperationAnd : public OperationList {
public:
  explicit OperationAnd(ValueList values) : OperationList(std::move(values)) { flatten<OperationAnd>(); }
  std::string ToString() const override { return join(" && "); }
  double Value() override;
};

class OperationOr : public OperationList {
public:
  explicit OperationOr(ValueList values) : OperationList(std::move(values)) { flatten<OperationOr>(); }
  std::string ToString() const override { return join(" || "); }
  double Value() override;
};

class OperationPower : public IValue {
public:
  OperationPower(ValuePtr value, ValuePtr power) : m_Value(std::move(value)), m_Power(std::move(power)) {}
  std::string ToString() const override;
  double Value() override;

  ValuePtr m_Value;  // the base
  ValuePtr m_Power;  // the exponent
};

class OperationNegate : public IValue {
public:
  explicit OperationNegate(ValuePtr value) : m_Value(std::move(value)) {}
  std::string ToString() const override { return engine::cat("-(", m_Value->ToString(), ")"); }
  double Value() override { return -m_Value->Value(); }

  ValuePtr m_Value;  // the negated operand
};

class OperationReciprocal : public IValue {
public:
  explicit OperationReciprocal(ValuePtr value) : m_Value(std::move(value)) {}
  std::string ToString() const override { return engine::cat("1/(", m_Value->ToString(), ")"); }
  double Value() override { return 1.0 / m_Value->Value(); }

  ValuePtr m_Value;  // the divisor
};

// Base of the two-operand comparisons.
class OperationCompare : public IValue {
public:
  OperationCompare(ValuePtr left, ValuePtr right) : m_Left(std::move(left)), m_Right(std::move(right)) {}

  ValuePtr m_Left;   // left operand
  ValuePtr m_Right;  // right operand

protected:
  // Joined by cat: g++ 12 at -O3 takes `"(" + std::string&&` for an overlapping copy (-Wrestrict).
  std::string join(const char* op) const { return engine::cat("(", m_Left->ToString(), op, m_Right->ToString(), ")"); }
};

class OperationGreater : public OperationCompare {
public:
  using OperationCompare::OperationCompare;
  std::string ToString() const override { return join(" > "); }
  double Value() override { return m_Left->Value() > m_Right->Value() ? 1.0 : 0.0; }
};

class OperationGreaterEquals : public OperationCompare {
public:
  using OperationCompare::OperationCompare;
  std::string ToString() const override { return join(" >= "); }
  double Value() override { return m_Left->Value() >= m_Right->Value() ? 1.0 : 0.0; }
};

class OperationSmaller : public OperationCompare {
public:
  using OperationCompare::OperationCompare;
  std::string ToString() const override { return join(" < "); }
  double Value() override { return m_Left->Value() < m_Right->Value() ? 1.0 : 0.0; }
};

class OperationSmallerEquals : public OperationCompare {
public:
  using OperationCompare::OperationCompare;
  std::string ToString() const override { return join(" <= "); }
  double Value() override { return m_Left->Value() <= m_Right->Value() ? 1.0 : 0.0; }
};

}  // namespace expr
