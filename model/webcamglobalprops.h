#pragma once
// Declaration kit for WebcamGlobal's properties. Each macro declares one property with its
// reader, its writer and its notify signal; the write rule is in the macro's name so a row of
// the class reads like a row of a settings table. Values live in the class member m_v
// (WebcamGlobalValues), where the start values are.
//
//   ZV_PLAIN         store and announce on every write
//   ZV_ON_CHANGE     an equal value does nothing; otherwise store and announce
//   ZV_PLAIN_C       as ZV_PLAIN, then emit changed() (the project is modified)
//   ZV_ON_CHANGE_C   as ZV_ON_CHANGE, then emit changed()
//   ZV_CLAMPED       bound the value to [lo, hi], store and announce
//   ZV_CLAMPED_C     as ZV_CLAMPED, then emit changed()
//   ZV_IN_RANGE      store and announce values within [lo, hi]; ignore all others
//   ZV_CUSTOM        the writer has its own rule, written out in a .cpp file
//   ZV_DERIVED       reader and writer both written out in a .cpp file
//   ZV_READONLY      reader only; the value changes as a consequence of other writes
// The _N forms take the notify signal's name when it is not <name>Changed (and do not declare
// the signal, which several properties may share).
//
// moc expands these macros, so the properties are real Qt properties. Every macro leaves the
// class in the private section.

#define ZV_PROP_HEAD_(Type, name, Name, Notify)                                                    \
    Q_PROPERTY(Type name READ name WRITE set##Name NOTIFY Notify)                                  \
public:                                                                                            \
    Type name() const                                                                              \
    {                                                                                              \
        return m_v.name;                                                                           \
    }

#define ZV_SIGNAL_(Notify)                                                                         \
Q_SIGNALS:                                                                                         \
    void Notify();                                                                                 \
                                                                                                   \
private:

#define ZV_PLAIN(Type, name, Name)                                                                 \
    ZV_PROP_HEAD_(Type, name, Name, name##Changed)                                                 \
    void set##Name(const Type &v)                                                                  \
    {                                                                                              \
        m_v.name = v;                                                                              \
        Q_EMIT name##Changed();                                                                    \
    }                                                                                              \
    ZV_SIGNAL_(name##Changed)

#define ZV_ON_CHANGE(Type, name, Name)                                                             \
    ZV_PROP_HEAD_(Type, name, Name, name##Changed)                                                 \
    void set##Name(const Type &v)                                                                  \
    {                                                                                              \
        if (m_v.name == v)                                                                         \
            return;                                                                                \
        m_v.name = v;                                                                              \
        Q_EMIT name##Changed();                                                                    \
    }                                                                                              \
    ZV_SIGNAL_(name##Changed)

#define ZV_PLAIN_C(Type, name, Name)                                                               \
    ZV_PROP_HEAD_(Type, name, Name, name##Changed)                                                 \
    void set##Name(const Type &v)                                                                  \
    {                                                                                              \
        m_v.name = v;                                                                              \
        Q_EMIT name##Changed();                                                                    \
        Q_EMIT changed();                                                                          \
    }                                                                                              \
    ZV_SIGNAL_(name##Changed)

#define ZV_ON_CHANGE_C(Type, name, Name)                                                           \
    ZV_PROP_HEAD_(Type, name, Name, name##Changed)                                                 \
    void set##Name(const Type &v)                                                                  \
    {                                                                                              \
        if (m_v.name == v)                                                                         \
            return;                                                                                \
        m_v.name = v;                                                                              \
        Q_EMIT name##Changed();                                                                    \
        Q_EMIT changed();                                                                          \
    }                                                                                              \
    ZV_SIGNAL_(name##Changed)

#define ZV_CLAMPED(Type, name, Name, lo, hi)                                                       \
    ZV_PROP_HEAD_(Type, name, Name, name##Changed)                                                 \
    void set##Name(const Type &v)                                                                  \
    {                                                                                              \
        m_v.name = zvBound<Type>(v, lo, hi);                                                       \
        Q_EMIT name##Changed();                                                                    \
    }                                                                                              \
    ZV_SIGNAL_(name##Changed)

#define ZV_CLAMPED_C(Type, name, Name, lo, hi)                                                     \
    ZV_PROP_HEAD_(Type, name, Name, name##Changed)                                                 \
    void set##Name(const Type &v)                                                                  \
    {                                                                                              \
        m_v.name = zvBound<Type>(v, lo, hi);                                                       \
        Q_EMIT name##Changed();                                                                    \
        Q_EMIT changed();                                                                          \
    }                                                                                              \
    ZV_SIGNAL_(name##Changed)

#define ZV_IN_RANGE(Type, name, Name, lo, hi)                                                      \
    ZV_PROP_HEAD_(Type, name, Name, name##Changed)                                                 \
    void set##Name(const Type &v)                                                                  \
    {                                                                                              \
        if (v < lo || v > hi)                                                                      \
            return;                                                                                \
        m_v.name = v;                                                                              \
        Q_EMIT name##Changed();                                                                    \
    }                                                                                              \
    ZV_SIGNAL_(name##Changed)

#define ZV_CUSTOM(Type, name, Name)                                                                \
    ZV_PROP_HEAD_(Type, name, Name, name##Changed)                                                 \
    void set##Name(const Type &v);                                                                 \
    ZV_SIGNAL_(name##Changed)

#define ZV_CUSTOM_N(Type, name, Name, Notify)                                                      \
    ZV_PROP_HEAD_(Type, name, Name, Notify)                                                        \
    void set##Name(const Type &v);                                                                 \
                                                                                                   \
private:

#define ZV_DERIVED(Type, name, Name)                                                               \
    Q_PROPERTY(Type name READ name WRITE set##Name NOTIFY name##Changed)                           \
public:                                                                                            \
    Type name() const;                                                                             \
    void set##Name(const Type &v);                                                                 \
    ZV_SIGNAL_(name##Changed)

#define ZV_READONLY(Type, name)                                                                    \
    Q_PROPERTY(Type name READ name NOTIFY name##Changed)                                           \
public:                                                                                            \
    Type name() const                                                                              \
    {                                                                                              \
        return m_v.name;                                                                           \
    }                                                                                              \
    ZV_SIGNAL_(name##Changed)

#define ZV_READONLY_N(Type, name, Notify)                                                          \
    Q_PROPERTY(Type name READ name NOTIFY Notify)                                                  \
public:                                                                                            \
    Type name() const                                                                              \
    {                                                                                              \
        return m_v.name;                                                                           \
    }                                                                                              \
                                                                                                   \
private:

#include <QtGlobal>
#include <cmath>

// Bounds a written value; a NaN (only reachable from script) becomes the lower bound.
template <typename T> inline T zvBound(T v, T lo, T hi)
{
    if constexpr (std::is_floating_point_v<T>) {
        if (std::isnan(v))
            return lo;
    }
    return qBound(lo, v, hi);
}
