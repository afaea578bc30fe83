/*
 * Turns methods, failures and status codes into text and decides which responses merit another
 * attempt, without any shared state.
 */
#include "platform/net/HttpTypes.h"

namespace kestrel::platform {

std::string_view HttpMethodName(HttpMethod method) {
  switch (method) {
    case HttpMethod::Get:
      return "GET";
    case HttpMethod::Post:
      return "POST";
    case HttpMethod::Patch:
      return "PATCH";
    case HttpMethod::Put:
      return "PUT";
    case HttpMethod::Delete:
      return "DELETE";
  }
  // Reached only by a value outside the enumerators, such as one made by a cast. The switch has no
  // default, so a compiler can warn when a new method lacks a case.
  return "GET";
}

std::string_view HttpFailureName(HttpFailure failure) {
  switch (failure) {
    case HttpFailure::None:
      return "none";
    case HttpFailure::NoConnection:
      return "no connection";
    case HttpFailure::Timeout:
      return "time-out";
    case HttpFailure::Tls:
      return "TLS failure";
    case HttpFailure::Refused:
      return "refused";
    case HttpFailure::TooLarge:
      return "answer too large";
    case HttpFailure::Other:
      return "transfer failed";
  }
  return "transfer failed";
}

// Returns an owned string, unlike the two functions above, because the default case builds its
// text: 418 becomes "418".
std::string HttpStatusName(int status) {
  switch (status) {
    case 100:
      return "Continue";
    case 200:
      return "OK";
    case 201:
      return "Created";
    case 202:
      return "Accepted";
    case 204:
      return "NoContent";
    case 301:
      return "MovedPermanently";
    case 302:
      return "Found";
    case 304:
      return "NotModified";
    case 400:
      return "BadRequest";
    case 401:
      return "Unauthorized";
    case 402:
      return "PaymentRequired";
    case 403:
      return "Forbidden";
    case 404:
      return "NotFound";
    case 405:
      return "MethodNotAllowed";
    case 408:
      return "RequestTimeout";
    case 409:
      return "Conflict";
    case 410:
      return "Gone";
    case 413:
      return "RequestEntityTooLarge";
    case 415:
      return "UnsupportedMediaType";
    case 422:
      return "UnprocessableEntity";
    case 429:
      return "TooManyRequests";
    case 500:
      return "InternalServerError";
    case 501:
      return "NotImplemented";
    case 502:
      return "BadGateway";
    case 503:
      return "ServiceUnavailable";
    case 504:
      return "GatewayTimeout";
    default:
      return std::to_string(status);
  }
}

// The failure is looked at first, and the status counts only when an answer arrived: a time-out is
// transient whatever the status holds, None with 503 is transient, and None with 404 is not. The
// remaining failures, such as Tls and TooLarge, reach the default case and are final.
bool IsTransientFailure(const HttpResponse& response) {
  switch (response.failure) {
    case HttpFailure::NoConnection:
    case HttpFailure::Timeout:
      return true;
    case HttpFailure::None:
      return response.status == 408 || response.status == 429 ||
             (response.status >= 500 && response.status <= 599);
    default:
      return false;
  }
}

}  // namespace kestrel::platform
