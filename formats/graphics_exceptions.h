// The codecs' error types. They carry no data: the type alone says what went wrong.
#pragma once

#include <exception>

class EGraphicsException : public std::exception {};

class EInvalidBitCount : public EGraphicsException {};
class ESubscriptOutOfRange : public EGraphicsException {};

class EGifError : public EGraphicsException {};
class EGifNotAGifFile : public EGifError {};
class EGifCorruptFile : public EGifError {};
class EGifNoMoreImages : public EGifError {};
class EGifFileReadError : public EGifError {};

class EPngError : public EGraphicsException {};

class EBmpNotABmpFile : public EGraphicsException {};
class EBmpCorruptFile : public EGraphicsException {};
class EBmpFileReadError : public EGraphicsException {};
class EBmpNotSupported : public EGraphicsException {};

class EJpegError : public EGraphicsException {};
class EJpegBadData : public EJpegError {};
class EJpegValueOutOfRange : public EJpegError {};
class EJpegIndexOutOfRange : public EJpegError {};
class EJpegBadOutputParameter : public EJpegError {};
class EJpegFatal : public EGraphicsException {};
// The JPEG codec's cancel: an ordinary codec error, unlike EGraphicsAbort.
class EJpegAbort : public EGraphicsException {};

// A cancel asked for through the progress callback. The base is private so that handlers of codec errors
// (EGraphicsException or std::exception) let it pass to their callers; only a handler of this type or a
// catch-all takes it.
class EGraphicsAbort : private EGraphicsException {};
