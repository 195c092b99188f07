/*
 * Answers a custom-scheme request from memory: the body becomes a byte stream, wrapped in a
 * response with its status, type and headers, and handed to WebKit.
 */
#include "native/scheme_response.h"

namespace pellora::native {

void finish_request(WebKitURISchemeRequest* request, int status, const char* type, std::string body,
                    std::initializer_list<Header> headers) {
  // The string moves to the heap so that the stream can read it without another copy; the free
  // function deletes it with the last reference to the bytes, which may be after this function
  // returns.
  auto* owned = new std::string(std::move(body));
  GBytes* bytes = g_bytes_new_with_free_func(
      owned->data(), owned->size(), [](gpointer s) { delete static_cast<std::string*>(s); }, owned);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(status), nullptr);
  webkit_uri_scheme_response_set_content_type(response, type);
  SoupMessageHeaders* fields = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(fields, "Content-Type", type);
  for (const auto& [name, value] : headers)
    soup_message_headers_append(fields, name, value.c_str());
  webkit_uri_scheme_response_set_http_headers(response, fields);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

}  // namespace pellora::native
